/*
 * Runs the decoding pipeline. BitMatrixParser reads the codewords, DataBlock splits them into
 * blocks, each block goes through the Reed-Solomon decoder, and the data codewords are woven back
 * into one stream for DecodedBitStreamParser. Failure at any stage gives nullopt.
 */
#include "barvik/datamatrix/decoder/Decoder.h"

#include "barvik/datamatrix/decoder/BitMatrixParser.h"
#include "barvik/datamatrix/decoder/DataBlock.h"
#include "barvik/datamatrix/decoder/DecodedBitStreamParser.h"

namespace Barvik::Datamatrix::Internal {

// The decoder works over the Data Matrix GF(256) field from the common Reed-Solomon code.
Decoder::Decoder() : rsDecoder_(Common::ReedSolomon::GenericGF::DATA_MATRIX_FIELD_256()) {}

std::optional<Common::DecoderResult> Decoder::decode(const std::vector<std::vector<bool>>& image) const
{
    // The side length comes from the number of rows. Longer rows are cut off, and shorter rows
    // leave their remaining modules light.
    const int dimension = static_cast<int>(image.size());
    if (dimension < 1)
        return std::nullopt;
    Common::BitMatrix bits(dimension);
    for (int i = 0; i < dimension; ++i) {
        const auto& row = image[static_cast<size_t>(i)];
        for (int j = 0; j < dimension && j < static_cast<int>(row.size()); ++j)
            if (row[static_cast<size_t>(j)])
                bits.set(j, i);
    }
    return decode(bits);
}

std::optional<Common::DecoderResult> Decoder::decode(const Common::BitMatrix& bits) const
{
    BitMatrixParser parser(bits);
    const Version* version = parser.getVersion();
    if (version == nullptr)
        return std::nullopt;
    const std::optional<ByteArray> codewords = parser.readCodewords();
    if (!codewords)
        return std::nullopt;

    std::vector<DataBlock> dataBlocks = DataBlock::getDataBlocks(*codewords, *version);
    const size_t numBlocks = dataBlocks.size();
    size_t totalBytes = 0;
    for (const DataBlock& block : dataBlocks)
        totalBytes += static_cast<size_t>(block.NumDataCodewords());
    ByteArray resultBytes(totalBytes);

    // Data codeword i of block j goes to stream index i * numBlocks + j, undoing the interleaving.
    // For version 24 this fills indices 0..1557 exactly: the longer blocks reach 155 * 10 + 7, and
    // the two shorter blocks stop at 154 * 10 + 9.
    for (size_t j = 0; j < numBlocks; ++j) {
        DataBlock& block = dataBlocks[j];
        const int numDataCodewords = block.NumDataCodewords();
        // The codewords are passed as a writable span, and the data codewords are read back from
        // the block only after this call.
        if (!correctErrors(block.Codewords(), numDataCodewords))
            return std::nullopt;
        for (int i = 0; i < numDataCodewords; ++i)
            resultBytes[static_cast<size_t>(i) * numBlocks + j] = block.Codewords()[static_cast<size_t>(i)];
    }
    return DecodedBitStreamParser::decode(resultBytes);
}

bool Decoder::correctErrors(std::span<uint8_t> codewordBytes, int numDataCodewords) const
{
    return rsDecoder_.decodeBytes(codewordBytes, numDataCodewords);
}

} // namespace Barvik::Datamatrix::Internal
