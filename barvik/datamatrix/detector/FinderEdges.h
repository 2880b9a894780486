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

/// How plain the finder edges of an outline are: `Strong` ones are dark nearly all along and long;
/// `Weak` ones are ragged (a thresholding that eats into thin edges, or grain) or the short side
/// of a slim rectangle, and are looked at only after the strong ones of every patch.
enum class EdgeStrength { Strong, Weak };

/// The outlines of the given strength a patch may hold, the most likely first; none when its hull
/// has no pair of such sides at a corner.
std::vector<SymbolOutline> findSymbolOutlines(const Common::BitMatrix& image, const DarkComponent& component,
                                              EdgeStrength strength = EdgeStrength::Strong);

} // namespace Barvik::Datamatrix::Internal
