#pragma once
// A binarization for faint symbols and fine modules: every pixel against the mean of the window
// around it, with no minimum contrast, optionally on a grid enlarged by bilinear interpolation.
// Slower and noisier in flat areas than the block-wise binarizer; meant for second attempts.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/LuminanceSource.h"

namespace Barvik::Common {

/// The image `scale` (1 or 2) times enlarged, a pixel dark where it is darker than the mean of
/// the source pixels within `radius` of it (a square window) by a few grey levels. Throws ArgumentException for
/// another scale or a radius below 1.
BitMatrix thresholdLocally(const LuminanceSource& source, int scale, int radius);

} // namespace Barvik::Common
