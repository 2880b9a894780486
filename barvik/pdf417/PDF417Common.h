#pragma once
// Constants and codeword tables shared by PDF417 reading and writing.

#include "barvik/common/LeafLoop.h"

#include <array>
#include <numeric>
#include <span>

namespace Barvik::PDF417 {

class PDF417Common {
public:
    static constexpr int INVALID_CODEWORD = -1;
    static constexpr int NUMBER_OF_CODEWORDS = 929;
    static constexpr int MAX_CODEWORDS_IN_BARCODE = NUMBER_OF_CODEWORDS - 1;
    static constexpr int MIN_ROWS_IN_BARCODE = 3;
    static constexpr int MAX_ROWS_IN_BARCODE = 90;
    static constexpr int MAX_COLUMNS_IN_BARCODE = 30;
    static constexpr int MODULES_IN_CODEWORD = 17;
    static constexpr int MODULES_IN_STOP_PATTERN = 18;
    static constexpr int BARS_IN_MODULE = 8;

    /// Every bar-space pattern of clusters 0, 3 and 6 as a 17-bit number, ascending.
    static const std::array<int, 2787>& SYMBOL_TABLE;
    /// For the pattern at the same index of SYMBOL_TABLE: cluster (0..2) x 929 + value + 1.
    static const std::array<int, 2787>& CODEWORD_TABLE;

    BARVIK_LEAF_LOOP
    static int getBitCountSum(std::span<const int> moduleBitCount)
    {
        return std::accumulate(moduleBitCount.begin(), moduleBitCount.end(), 0);
    }

    /// The codeword value (0..928) of a 17-bit pattern, without its cluster; INVALID_CODEWORD when
    /// the pattern is no codeword.
    static int getCodeword(int symbol);

    /// The patterns by cluster (0, 1, 2 for clusters 0, 3, 6) and codeword value.
    static const std::array<std::array<int, 929>, 3>& clusterPatterns();

private:
    static int findCodewordIndex(int symbol);
};

} // namespace Barvik::PDF417
