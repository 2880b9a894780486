/*
 * Splits a symbol's interleaved codeword stream into its Reed-Solomon blocks. Codeword k of each
 * part of the stream goes to block k mod numBlocks: first all data codewords, then all
 * error-correction codewords. Every block is allocated at full size before filling, and the counts
 * come from the Version's block groups.
 */
#include "barvik/datamatrix/decoder/DataBlock.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Datamatrix::Internal {

// Blocks are created in group order, so for version 24 the eight blocks with 156 data codewords
// come first and result[0] is always one of the longest.
std::vector<DataBlock> DataBlock::getDataBlocks(std::span<const uint8_t> rawCodewords, const Version& version)
{
    const Version::ECBlocks& ecBlocks = version.getECBlocks();
    const int ecCodewords = ecBlocks.ECCodewords();
    std::vector<DataBlock> result;
    for (int g = 0; g < ecBlocks.numGroups; ++g) {
        const Version::ECB& group = ecBlocks.groups[static_cast<size_t>(g)];
        for (int i = 0; i < group.count; ++i)
            result.emplace_back(group.dataCodewords,
                                ByteArray(static_cast<size_t>(group.dataCodewords + ecCodewords)));
    }
    if (rawCodewords.size() != static_cast<size_t>(version.getTotalCodewords()))
        throw ArgumentException("");

    const int numBlocks = static_cast<int>(result.size());
    // Example: version 15 has two blocks of 102 + 42 = 144 codewords, so 102 data codewords each.
    const int longerBlocksTotal = static_cast<int>(result[0].codewords_.size());
    const int longerBlocksNumDataCodewords = longerBlocksTotal - ecCodewords;
    const int shorterBlocksNumDataCodewords = longerBlocksNumDataCodewords - 1;

    size_t offset = 0;
    for (int i = 0; i < shorterBlocksNumDataCodewords; ++i)
        for (int j = 0; j < numBlocks; ++j)
            result[static_cast<size_t>(j)].codewords_[static_cast<size_t>(i)] = rawCodewords[offset++];

    // Only the 144 x 144 symbol has shorter blocks (the last two): they have no codeword at the
    // last data index, and store their error correction one index earlier.
    const bool specialVersion = version.getVersionNumber() == 24;
    // In version 24 only blocks 0..7 take a codeword at data index 155; blocks 8 and 9 stop at
    // 154.
    const int numLongerBlocks = specialVersion ? 8 : numBlocks;
    for (int j = 0; j < numLongerBlocks; ++j)
        result[static_cast<size_t>(j)].codewords_[static_cast<size_t>(longerBlocksNumDataCodewords - 1)] =
            rawCodewords[offset++];

    for (int i = longerBlocksNumDataCodewords; i < longerBlocksTotal; ++i) {
        for (int j = 0; j < numBlocks; ++j) {
            // Blocks 8 and 9 of version 24 hold 155 + 62 = 217 codewords, so i runs from 156 to
            // 217 and they store error correction at indices 155..216.
            const int index = specialVersion && j > 7 ? i - 1 : i;
            result[static_cast<size_t>(j)].codewords_[static_cast<size_t>(index)] = rawCodewords[offset++];
        }
    }
    if (offset != rawCodewords.size())
        throw ArgumentException("");
    return result;
}

} // namespace Barvik::Datamatrix::Internal
