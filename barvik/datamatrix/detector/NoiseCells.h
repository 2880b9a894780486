#pragma once
// Cells of a black matrix that hold pixel noise rather than shapes: a flat area thresholded at its
// own mean, or grain in a dark photo, changes colour at nearly every other pixel both along and
// across the rows, while modules of 1.5 pixels and more keep their colour over a few. Searches
// that cost per dark run leave such cells out.

#include "barvik/common/BitMatrix.h"

#include <cstdint>
#include <vector>

namespace Barvik::Datamatrix::Internal {

class NoiseCells {
public:
    /// Rows per cell; a cell is one matrix word (32 pixels) wide.
    static constexpr int CELL_ROWS = 16;

    /// Marks the cells of `image`, reusing this object's memory.
    void compute(const Common::BitMatrix& image);

    /// Whether the cell holding matrix word `wordX` of row `y` is noise.
    bool noisy(int wordX, int y) const
    {
        return flags_[static_cast<size_t>(y / CELL_ROWS) * static_cast<size_t>(rowWords_)
                      + static_cast<size_t>(wordX)]
               != 0;
    }

    /// The flags of row `y`'s cells, one per matrix word, non-zero for noise.
    const uint8_t* rowFlags(int y) const
    {
        return &flags_[static_cast<size_t>(y / CELL_ROWS) * static_cast<size_t>(rowWords_)];
    }

private:
    int rowWords_ = 0;
    std::vector<uint8_t> flags_;
    std::vector<uint32_t> along_;  // per word column of the current band: changes along the rows
    std::vector<uint32_t> across_; // and changes to the next row
};

} // namespace Barvik::Datamatrix::Internal
