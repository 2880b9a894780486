#pragma once
// The runs of a bit row as the positions where they start, found a word at a time.

#include "barvik/common/BitArray.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/LeafLoop.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace Barvik::Common {

/// Fills `runStarts` with 0, every x in 1 ... width - 1 whose bit differs from bit x - 1, and
/// `width` last: run i spans runStarts[i] ... runStarts[i + 1] - 1 and has the colour of bit 0
/// for even i. `words` holds at least `width` >= 1 bits, 32 to a word.
BARVIK_LEAF_LOOP
inline void findRunStarts(const uint32_t* words, int width, std::vector<int>& runStarts)
{
    runStarts.clear();
    runStarts.push_back(0);
    const int wordCount = (width + 31) / 32;
    uint32_t previousBit = words[0] & 1u; // bit 0 starts a run of its own colour
    for (int i = 0; i < wordCount; ++i) {
        const uint32_t word = words[static_cast<size_t>(i)];
        uint32_t changes = word ^ ((word << 1) | previousBit);
        if (i == wordCount - 1 && (width & 31) != 0)
            changes &= (1u << (width & 31)) - 1;
        while (changes != 0) {
            runStarts.push_back(i * 32 + std::countr_zero(changes));
            changes &= changes - 1;
        }
        previousBit = word >> 31;
    }
    runStarts.push_back(width);
}

inline void findRunStarts(const BitArray& row, int width, std::vector<int>& runStarts)
{
    findRunStarts(row.Array().data(), width, runStarts);
}

/// The runs of row y of `matrix`, read in place; returns whether the row starts dark.
inline bool findRunStarts(const BitMatrix& matrix, int y, std::vector<int>& runStarts)
{
    const uint32_t* words = matrix.words().data() + static_cast<size_t>(y) * static_cast<size_t>(matrix.RowSize());
    findRunStarts(words, matrix.Width(), runStarts);
    return (words[0] & 1u) != 0;
}

} // namespace Barvik::Common
