#pragma once
// Block-wise local thresholding of a grey image, the work behind HybridBinarizer: one black point
// per 8x8 block, each block thresholded at the mean of the 5x5 neighbourhood of black points.
// Two implementations give the same bits: a vectorised one (SSE2) and a portable one, which also
// serves as the reference the vectorised one is tested against.

#include "barvik/common/BitMatrix.h"

#include <cstdint>
#include <span>

namespace Barvik::Common::BlockThreshold {

inline constexpr int BLOCK_SIZE_POWER = 3;
inline constexpr int BLOCK_SIZE = 1 << BLOCK_SIZE_POWER;
/// A block whose greys differ by no more than this is taken as flat.
inline constexpr int MIN_DYNAMIC_RANGE = 24;
/// Both sides must have at least this many pixels.
inline constexpr int MINIMUM_DIMENSION = BLOCK_SIZE * 5;

enum class Implementation { Portable, Vector };

/// True when the vectorised implementation is compiled in.
bool vectorAvailable();

/// Thresholds `greys` (width x height, row-major, both sides >= MINIMUM_DIMENSION). Vector falls
/// back to Portable where it is not available. With `invert` the image is read as its negative
/// (every grey g as 255 - g) without building that negative.
BitMatrix binarize(std::span<const uint8_t> greys, int width, int height,
                   Implementation implementation = Implementation::Vector, bool invert = false);

} // namespace Barvik::Common::BlockThreshold
