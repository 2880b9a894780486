#pragma once
// A second way to find Data Matrix symbols, for images where the outline search from fixed
// starting points finds none: every sizeable dark patch is checked for solid finder edges
// (FinderEdges), and the grid is sampled for each symbol size near the counted one. Finds
// symbols anywhere in the image, tilted, on a busy background, or several of them.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DetectorResult.h"

#include <functional>

namespace Barvik::Datamatrix::Internal {

/// Hands each sampled grid (borders included, finder edges left and bottom) with its corner
/// points to `accept`, the likeliest patches and sizes first, until `accept` returns true (then
/// true) or the candidates run out (false). At most `maxPatches` patches are looked at.
bool searchByFinderEdges(const Common::BitMatrix& image, int maxPatches,
                         const std::function<bool(const Common::DetectorResult&)>& accept);

} // namespace Barvik::Datamatrix::Internal
