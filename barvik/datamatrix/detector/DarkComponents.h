#pragma once
// Connected patches of dark pixels, found from the dark runs of each row. A Data Matrix symbol's
// solid finder edges join most of its modules into one patch, whatever the symbol's angle or
// position, so the patches are where a symbol may be.

#include "barvik/common/BitMatrix.h"
#include "barvik/datamatrix/detector/NoiseCells.h"

#include <cstdint>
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

/// The buffers of a search, kept by the caller so that a frame's runs and labels reuse the memory
/// of the previous frame instead of allocating (and clearing) it anew.
class DarkComponentScratch {
public:
    struct Run {
        int y;
        int x0;
        int x1; // inclusive
    };
    struct Box {
        int minX, minY, maxX, maxY, pixels;
    };

private:
    friend std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix&, int, int, DarkComponentScratch&,
                                                         const NoiseCells*);
    std::vector<Run> runs_;
    std::vector<size_t> rowStart_;
    std::vector<uint32_t> parent_;
    std::vector<uint32_t> label_;
    std::vector<Box> boxes_;
    std::vector<int> seedOf_;
    std::vector<Box> reach_;
};

/// 8-connected dark patches whose bounding box is at least `minSide` pixels each way and at most
/// the image's shorter side, most dark pixels first, at most `maxCount` of them. The pixels of the
/// cells `noise` marks, if given, count as light.
std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix& image, int minSide, int maxCount,
                                              DarkComponentScratch& scratch, const NoiseCells* noise = nullptr);

/// The same with buffers of its own.
std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix& image, int minSide, int maxCount);

} // namespace Barvik::Datamatrix::Internal
