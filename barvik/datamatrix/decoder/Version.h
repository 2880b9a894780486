#pragma once
// The 30 ECC 200 symbol sizes (24 square, 6 rectangular) and their Reed-Solomon block structure.

#include <array>
#include <string>

namespace Barvik::Datamatrix::Internal {

class Version final {
public:
    /// A group of `Count` blocks with `DataCodewords` data codewords each.
    struct ECB {
        int count;
        int dataCodewords;
        constexpr int Count() const { return count; }
        constexpr int DataCodewords() const { return dataCodewords; }
    };

    /// The error-correction codewords per block and one or two groups of blocks.
    struct ECBlocks {
        int ecCodewords;
        std::array<ECB, 2> groups; // the second group has count 0 when absent
        int numGroups;
        constexpr int ECCodewords() const { return ecCodewords; }
        constexpr int NumBlocks() const { return groups[0].count + (numGroups > 1 ? groups[1].count : 0); }
    };

    constexpr Version(int versionNumber, int symbolSizeRows, int symbolSizeColumns, int dataRegionSizeRows,
                      int dataRegionSizeColumns, ECBlocks ecBlocks)
        : versionNumber_(versionNumber), symbolSizeRows_(symbolSizeRows), symbolSizeColumns_(symbolSizeColumns),
          dataRegionSizeRows_(dataRegionSizeRows), dataRegionSizeColumns_(dataRegionSizeColumns),
          ecBlocks_(ecBlocks)
    {
        for (int g = 0; g < ecBlocks.numGroups; ++g)
            totalCodewords_ += ecBlocks.groups[g].count * (ecBlocks.groups[g].dataCodewords + ecBlocks.ecCodewords);
    }

    constexpr int getVersionNumber() const { return versionNumber_; }
    constexpr int getSymbolSizeRows() const { return symbolSizeRows_; }
    constexpr int getSymbolSizeColumns() const { return symbolSizeColumns_; }
    constexpr int getDataRegionSizeRows() const { return dataRegionSizeRows_; }
    constexpr int getDataRegionSizeColumns() const { return dataRegionSizeColumns_; }
    constexpr int getTotalCodewords() const { return totalCodewords_; }
    constexpr const ECBlocks& getECBlocks() const { return ecBlocks_; }
    std::string ToString() const { return std::to_string(versionNumber_); }

    /// The version with exactly these module dimensions (borders included); nullptr when none.
    static const Version* getVersionForDimensions(int numRows, int numColumns);
    /// All 30 versions, squares ascending, then the rectangles.
    static const std::array<Version, 30>& versions();

private:
    int versionNumber_;
    int symbolSizeRows_;
    int symbolSizeColumns_;
    int dataRegionSizeRows_;
    int dataRegionSizeColumns_;
    ECBlocks ecBlocks_;
    int totalCodewords_ = 0;
};

} // namespace Barvik::Datamatrix::Internal
