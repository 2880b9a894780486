#pragma once
// Where in an image Data Matrix symbols may be: patches of mixed dark and light pixels, found on a
// coarse grid. The outline search then starts from each patch instead of only the image centre.

#include "barvik/common/BitMatrix.h"

#include <vector>

namespace Barvik::Datamatrix::Internal {

struct CandidateRegion {
    int centerX;
    int centerY;
    int width;  // pixels
    int height;
};

/// The dark pixels of each whole `cellSize` x `cellSize` cell of `image`, row by row of cells.
std::vector<int> darkPixelsPerCell(const Common::BitMatrix& image, int cellSize);

/// Connected patches of grid cells holding both dark and light pixels, largest first, at most
/// `maxRegions` of them; patches too small or too large for a symbol are left out.
std::vector<CandidateRegion> findCandidateRegions(const Common::BitMatrix& image, int maxRegions);

} // namespace Barvik::Datamatrix::Internal
