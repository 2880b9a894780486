#include "barvik/qrcode/decoder/DataBlock.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::QrCode::Internal {

std::vector<DataBlock> DataBlock::getDataBlocks(std::span<const uint8_t> rawCodewords, const Version& version,
                                                const ErrorCorrectionLevel& ecLevel)
{
    if (static_cast<int>(rawCodewords.size()) != version.TotalCodewords())
        throw ArgumentException("");

    const Version::ECBlocks& ecBlocks = version.getECBlocksForLevel(ecLevel);
    std::vector<DataBlock> result;
    result.reserve(static_cast<size_t>(ecBlocks.NumBlocks()));
    for (const Version::ECB& ecBlock : ecBlocks.getECBlocks()) {
        for (int i = 0; i < ecBlock.Count(); ++i) {
            const int numDataCodewords = ecBlock.DataCodewords();
            const int numBlockCodewords = ecBlocks.ECCodewordsPerBlock() + numDataCodewords;
            result.emplace_back(numDataCodewords, ByteArray(static_cast<size_t>(numBlockCodewords)));
        }
    }

    // All blocks share the EC count; the longer blocks (if any) have one more data codeword and
    // come last.
    const size_t shorterBlocksTotalCodewords = result[0].codewords_.size();
    size_t longerBlocksStartAt = result.size() - 1;
    while (longerBlocksStartAt > 0 && result[longerBlocksStartAt].codewords_.size() != shorterBlocksTotalCodewords)
        --longerBlocksStartAt;
    ++longerBlocksStartAt;

    const size_t shorterBlocksNumDataCodewords =
        shorterBlocksTotalCodewords - static_cast<size_t>(ecBlocks.ECCodewordsPerBlock());
    // Data codewords first, one from each block in turn...
    size_t rawCodewordsOffset = 0;
    for (size_t i = 0; i < shorterBlocksNumDataCodewords; ++i) {
        for (DataBlock& block : result)
            block.codewords_[i] = rawCodewords[rawCodewordsOffset++];
    }
    // ...then the extra data codeword of each longer block...
    for (size_t j = longerBlocksStartAt; j < result.size(); ++j)
        result[j].codewords_[shorterBlocksNumDataCodewords] = rawCodewords[rawCodewordsOffset++];
    // ...then the EC codewords, which in longer blocks sit one position later.
    for (size_t i = shorterBlocksNumDataCodewords; i < shorterBlocksTotalCodewords; ++i) {
        for (size_t j = 0; j < result.size(); ++j) {
            const size_t iOffset = j < longerBlocksStartAt ? i : i + 1;
            result[j].codewords_[iOffset] = rawCodewords[rawCodewordsOffset++];
        }
    }
    return result;
}

} // namespace Barvik::QrCode::Internal
