/*
 * Turns a grid of modules into a decoded result. A bool image is first copied into a BitMatrix,
 * and the matrix is wrapped in a BitMatrixParser. The private decode reads the version, the format
 * and the interleaved codewords, splits them into blocks, corrects each block in place with the
 * one Reed-Solomon decoder and joins the data codewords for the bitstream parser. If that pass
 * fails, the same parser is remasked and mirrored and the pass is run once more.
 */
#include "barvik/qrcode/decoder/Decoder.h"

#include "barvik/qrcode/decoder/BitMatrixParser.h"
#include "barvik/qrcode/decoder/DataBlock.h"
#include "barvik/qrcode/decoder/DecodedBitStreamParser.h"
#include "barvik/qrcode/decoder/QRCodeDecoderMetaData.h"

#include <algorithm>

namespace Barvik::QrCode::Internal {

Decoder::Decoder() : rsDecoder_(Common::ReedSolomon::GenericGF::QR_CODE_FIELD_256()) {}

std::optional<Common::DecoderResult> Decoder::decode(const std::vector<std::vector<bool>>& image,
                                                     const std::optional<std::string>& characterSet) const
{
    const int dimension = static_cast<int>(image.size());
    // The matrix is square with side image.size(), taken from the number of rows.
    Common::BitMatrix bits(dimension);
    for (int i = 0; i < dimension; ++i) {
        const std::vector<bool>& row = image[static_cast<size_t>(i)];
        // Shorter rows are accepted; their missing modules stay light.
        if (static_cast<int>(row.size()) > dimension)
            return std::nullopt;
        for (int j = 0; j < static_cast<int>(row.size()); ++j) {
            // set takes the column first, then the row.
            if (row[static_cast<size_t>(j)])
                bits.set(j, i);
        }
    }
    return decode(bits, characterSet);
}

std::optional<Common::DecoderResult> Decoder::decode(Common::BitMatrix& bits, const std::optional<std::string>& characterSet) const
{
    std::optional<BitMatrixParser> parser = BitMatrixParser::createBitMatrixParser(bits);
    if (!parser)
        return std::nullopt;
    if (auto result = decode(*parser, characterSet))
        return result;

    // Perhaps the symbol was printed mirrored: undo the unmasking and read the function areas
    // transposed.
    parser->remask();
    // setMirror must come before the second readVersion and readFormatInformation so both are read
    // from the transposed positions. Only afterwards does mirror() transpose the data for
    // readCodewords.
    parser->setMirror(true);
    if (!parser->readVersion() || !parser->readFormatInformation())
        return std::nullopt;
    parser->mirror();
    std::optional<Common::DecoderResult> result = decode(*parser, characterSet);
    if (result)
        result->setOther(QRCodeDecoderMetaData(true));
    return result;
}

std::optional<Common::DecoderResult> Decoder::decode(BitMatrixParser& parser, const std::optional<std::string>& characterSet) const
{
    const std::optional<Version> version = parser.readVersion();
    if (!version)
        return std::nullopt;
    const std::optional<FormatInformation> formatInfo = parser.readFormatInformation();
    if (!formatInfo)
        return std::nullopt;
    const ErrorCorrectionLevel& ecLevel = formatInfo->errorCorrectionLevel();

    const std::optional<ByteArray> codewords = parser.readCodewords();
    if (!codewords)
        return std::nullopt;
    // getDataBlocks throws if the codeword count does not match the version's total. That
    // exception is not caught here.
    std::vector<DataBlock> dataBlocks = DataBlock::getDataBlocks(*codewords, *version, ecLevel);

    size_t totalBytes = 0;
    for (const DataBlock& dataBlock : dataBlocks)
        totalBytes += static_cast<size_t>(dataBlock.NumDataCodewords());
    ByteArray resultBytes;
    resultBytes.reserve(totalBytes);

    for (DataBlock& dataBlock : dataBlocks) {
        ByteArray& codewordBytes = dataBlock.Codewords();
        const int numDataCodewords = dataBlock.NumDataCodewords();
        // The first uncorrectable block ends the decode; blocks corrected before it keep their
        // in-place changes.
        if (!correctErrors(codewordBytes, numDataCodewords))
            return std::nullopt;
        // Only the leading numDataCodewords bytes are copied; the corrected EC codewords after
        // them are dropped.
        resultBytes.insert(resultBytes.end(), codewordBytes.begin(), codewordBytes.begin() + numDataCodewords);
    }
    // A blank or solid patch sampled as a grid unmasks to all-zero codewords, which error
    // correction accepts as they are. No encoder writes them (even an empty message is padded with
    // 0xEC/0x11), so they are no symbol, not an empty text.
    if (std::all_of(resultBytes.begin(), resultBytes.end(), [](uint8_t byte) { return byte == 0; }))
        return std::nullopt;
    return DecodedBitStreamParser::decode(resultBytes, *version, ecLevel, characterSet);
}

bool Decoder::correctErrors(std::span<uint8_t> codewordBytes, int numDataCodewords) const
{
    return rsDecoder_.decodeBytes(codewordBytes, numDataCodewords);
}

} // namespace Barvik::QrCode::Internal
