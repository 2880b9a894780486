#pragma once
// Finds PDF417 symbols by their start and stop patterns, followed down the rows of the image.

#include "barvik/common/BitMatrix.h"
#include "barvik/pdf417/detector/PDF417DetectorResult.h"

#include <memory>

namespace Barvik::PDF417::Internal::Detector {

/// Searches `blackMatrix`, and when nothing is found the matrix turned by 180 degrees; the result's
/// matrix is the one its points refer to (a turned copy only when the turned search found a
/// symbol). With
/// `multiple`, every symbol: left to right along a band of rows, then the next band below. The
/// search for a guard pattern ends at its first occurrence, even one too short to be a symbol's;
/// with `skipShortPatterns` it goes on below such a one.
PDF417DetectorResult detect(std::shared_ptr<const Common::BitMatrix> blackMatrix, bool multiple,
                            bool skipShortPatterns = false);

/// The symbols of one orientation of the matrix.
std::vector<Vertices> detect(bool multiple, const Common::BitMatrix& bitMatrix, bool skipShortPatterns = false);

} // namespace Barvik::PDF417::Internal::Detector
