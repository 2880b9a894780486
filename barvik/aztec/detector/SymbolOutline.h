#pragma once
// Measures a symbol's outer edges from its outermost dark modules, to correct a sampling grid
// extrapolated from the bull's-eye alone (which drifts on large symbols seen at an angle).

#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/ResultPoint.h"

#include <array>
#include <optional>

namespace Barvik::Aztec::Internal {

/// Image positions of the outer corners of a `dimension`-module symbol (module coordinates
/// (0,0), (d,0), (d,d), (0,d)). `moduleToImage` is the current estimate of the symbol's
/// placement and may be off by a couple of modules at the edges; each side is searched that far
/// in and out for the line that the most outermost dark modules end on. nullopt when a side
/// shows too few of them.
std::optional<std::array<ResultPoint, 4>> fitSymbolOutline(const Common::BitMatrix& image,
                                                           const Common::PerspectiveTransform& moduleToImage,
                                                           int dimension);

} // namespace Barvik::Aztec::Internal
