#include "barvik/datamatrix/encoder/DefaultPlacement.h"

#include <array>
#include <utility>

namespace Barvik::Datamatrix::Encoder {

namespace {

// The four corner shapes, modules as (row, col) for bits 1..8; negative values count from the
// far edge (-1: the last row or column).
using CornerShape = std::array<std::pair<int, int>, 8>;
constexpr std::array<CornerShape, 4> CORNERS{{
    {{{-1, 0}, {-1, 1}, {-1, 2}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -4}, {0, -3}, {0, -2}, {0, -1}, {1, -1}}},
    {{{-3, 0}, {-2, 0}, {-1, 0}, {0, -2}, {0, -1}, {1, -1}, {2, -1}, {3, -1}}},
    {{{-1, 0}, {-1, -1}, {0, -3}, {0, -2}, {0, -1}, {1, -3}, {1, -2}, {1, -1}}},
}};

} // namespace

DefaultPlacement::DefaultPlacement(std::span<const uint8_t> codewords, int numcols, int numrows)
    : codewords_(codewords.begin(), codewords.end()), numrows_(numrows), numcols_(numcols),
      bits_(static_cast<size_t>(numcols) * static_cast<size_t>(numrows), 2)
{
}

void DefaultPlacement::module(int row, int col, int pos, int bit)
{
    if (row < 0) {
        row += numrows_;
        col += 4 - ((numrows_ + 4) % 8);
    }
    if (col < 0) {
        col += numcols_;
        row += 4 - ((numcols_ + 4) % 8);
    }
    const size_t p = static_cast<size_t>(pos);
    // A walk that asks for more codewords than given leaves the module light.
    const int v = p < codewords_.size() ? codewords_[p] : 0;
    setBit(col, row, ((v >> (8 - bit)) & 1) != 0);
}

void DefaultPlacement::utah(int row, int col, int pos)
{
    module(row - 2, col - 2, pos, 1);
    module(row - 2, col - 1, pos, 2);
    module(row - 1, col - 2, pos, 3);
    module(row - 1, col - 1, pos, 4);
    module(row - 1, col, pos, 5);
    module(row, col - 2, pos, 6);
    module(row, col - 1, pos, 7);
    module(row, col, pos, 8);
}

void DefaultPlacement::corner(int which, int pos)
{
    int bit = 1;
    for (const auto& [r, c] : CORNERS[static_cast<size_t>(which)]) {
        module(r < 0 ? numrows_ + r : r, c < 0 ? numcols_ + c : c, pos, bit);
        ++bit;
    }
}

void DefaultPlacement::place()
{
    int pos = 0;
    int row = 4;
    int col = 0;
    do {
        if (row == numrows_ && col == 0)
            corner(0, pos++);
        if (row == numrows_ - 2 && col == 0 && numcols_ % 4 != 0)
            corner(1, pos++);
        if (row == numrows_ - 2 && col == 0 && numcols_ % 8 == 4)
            corner(2, pos++);
        if (row == numrows_ + 4 && col == 2 && numcols_ % 8 == 0)
            corner(3, pos++);
        // Sweep up and to the right.
        do {
            if (row < numrows_ && col >= 0 && !hasBit(col, row))
                utah(row, col, pos++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < numcols_);
        row += 1;
        col += 3;
        // Sweep down and to the left.
        do {
            if (row >= 0 && col < numcols_ && !hasBit(col, row))
                utah(row, col, pos++);
            row += 2;
            col -= 2;
        } while (row < numrows_ && col >= 0);
        row += 3;
        col += 1;
    } while (row < numrows_ || col < numcols_);

    // The fixed pattern in the bottom-right corner, where no codeword reaches.
    if (!hasBit(numcols_ - 1, numrows_ - 1)) {
        setBit(numcols_ - 1, numrows_ - 1, true);
        setBit(numcols_ - 2, numrows_ - 2, true);
    }
}

} // namespace Barvik::Datamatrix::Encoder
