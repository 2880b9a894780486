#pragma once
// A binarization for faint symbols and fine modules: every pixel against the mean of the window around it, with
// no minimum contrast. Slower and noisier in flat areas than the block-wise binarizer; meant for
// second attempts.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/LuminanceSource.h"

namespace Barvik::Common {

/// A pixel is dark where it is a few grey levels darker than the mean of the source pixels within
/// `radius` of it (a square window, cut at the image border). Throws ArgumentException for a
/// radius below 1.
BitMatrix thresholdLocally(const LuminanceSource& source, int radius);

/// The same on a grid twice as fine in each direction (greys interpolated bilinearly), for
/// modules of two pixels or less.
BitMatrix thresholdLocallyEnlarged(const LuminanceSource& source, int radius);

} // namespace Barvik::Common
