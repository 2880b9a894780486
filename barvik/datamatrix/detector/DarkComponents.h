#pragma once
// Connected patches of dark pixels, found from the dark runs of each row. A Data Matrix symbol's
// solid finder edges join most of its modules into one patch, whatever the symbol's angle or
// position, so the patches are where a symbol may be.

#include "barvik/common/BitMatrix.h"

#include <vector>

namespace Barvik::Datamatrix::Internal {

struct PixelCorner {
    int x;
    int y;
};

struct DarkComponent {
    int minX;
    int minY;
    int maxX; // inclusive
    int maxY;
    int pixels;
    /// The outer pixel corners of the first and last run on each row: the convex hull of these is
    /// the patch's hull.
    std::vector<PixelCorner> rowEnds;
};

/// 8-connected dark patches whose bounding box is at least `minSide` pixels each way and at most
/// the image's shorter side, most dark pixels first, at most `maxCount` of them.
std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix& image, int minSide, int maxCount);

} // namespace Barvik::Datamatrix::Internal
