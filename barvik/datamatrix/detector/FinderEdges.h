#pragma once
// Finds a Data Matrix symbol on a patch of dark pixels by its outline: the convex hull of the
// patch has the two solid finder edges as long sides meeting at a corner, and the dotted clock
// edges as the other two. Each side is fitted as a straight line, so a tilted (perspective) symbol
// gets its four outer corners; the module counts come from the clock edges.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultPoint.h"
#include "barvik/datamatrix/detector/DarkComponents.h"

#include <vector>

namespace Barvik::Datamatrix::Internal {

struct SymbolOutline {
    // Outer corners; the finder edges meet at bottomLeft.
    ResultPoint topLeft;
    ResultPoint bottomLeft;
    ResultPoint bottomRight;
    ResultPoint topRight;
    // Modules counted along the top and right clock edges.
    int columns;
    int rows;
};

/// The outlines a patch may hold, the most likely first; none when its hull has no pair of solid
/// sides at a corner.
std::vector<SymbolOutline> findSymbolOutlines(const Common::BitMatrix& image, const DarkComponent& component);

} // namespace Barvik::Datamatrix::Internal
