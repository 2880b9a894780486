#pragma once
// Measures a bull's-eye from many edge points, for symbols whose ring corners the pixel walk
// misjudges (small or fractional module sizes, turns, noise).

#include "barvik/aztec/detector/Detector.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/ResultPoint.h"

#include <array>
#include <optional>

namespace Barvik::Aztec::Internal {

/// Casts rays from `center` to the outer edge of the third ring (light to dark, 3.5 modules
/// out), fits a turned rectangle to the edge points and returns the centres of the modules
/// `modulesOut` modules from the centre along its diagonals: top-right, bottom-right,
/// bottom-left, top-left of the unturned square. nullopt when too few edges are found.
std::optional<std::array<ResultPoint, 4>> fitBullsEye(const Common::BitMatrix& image, Detector::Point center,
                                                      float moduleSize, int modulesOut);

/// The same edge points fitted with a straight line per side, so that a bull's-eye seen at an
/// angle (a general quadrilateral, not a square) is measured too. Returns the transform from
/// module coordinates about the centre module (its centre at the origin, x right and y down
/// on the unturned square) to the image; nullopt when a side has too few edge points.
std::optional<Common::PerspectiveTransform> fitBullsEyeQuad(const Common::BitMatrix& image, Detector::Point center,
                                                            float moduleSize);

} // namespace Barvik::Aztec::Internal
