/*
 * Parses a sampled QR grid in place. createBitMatrixParser checks the grid's shape.
 * readFormatInformation and readVersion read the function-area fields, transposed while mirrored,
 * and cache them. readCodewords unmasks the grid with the format's data mask and collects codeword
 * bits in zig-zag placement order. remask applies the mask again and mirror transposes the grid,
 * so a caller can retry the other way round; setMirror drops the caches so later reads follow the
 * new orientation.
 */
#include "barvik/qrcode/decoder/BitMatrixParser.h"

#include "barvik/qrcode/decoder/DataMask.h"

namespace Barvik::QrCode::Internal {

std::optional<BitMatrixParser> BitMatrixParser::createBitMatrixParser(Common::BitMatrix& bitMatrix)
{
    // A side is 17 + 4 x version, so (dimension & 3) == 1 holds, for example 25 & 3 = 1, and 21 is
    // version 1.
    const int dimension = bitMatrix.Height();
    // Reading the function areas assumes a square matrix: a narrower one would be read past its edge.
    if (dimension < 21 || (dimension & 0x03) != 1 || bitMatrix.Width() != dimension)
        return std::nullopt;
    return BitMatrixParser(bitMatrix);
}

bool BitMatrixParser::formatInformationReadable(Common::BitMatrix& bitMatrix)
{
    std::optional<BitMatrixParser> parser = createBitMatrixParser(bitMatrix);
    if (!parser)
        return false;
    if (parser->readFormatInformation())
        return true;
    // The second read is transposed; setMirror also clears any cached result.
    parser->setMirror(true);
    return parser->readFormatInformation().has_value();
}

bool BitMatrixParser::versionInformationReadable(Common::BitMatrix& bitMatrix)
{
    std::optional<BitMatrixParser> parser = createBitMatrixParser(bitMatrix);
    if (!parser)
        return false;
    if (parser->readVersion())
        return true;
    parser->setMirror(true);
    return parser->readVersion().has_value();
}

int BitMatrixParser::copyBit(int i, int j, int versionBits) const
{
    // Mirrored reading swaps the coordinates, so the matrix is read transposed.
    const bool bit = mirrored_ ? bitMatrix_->get(j, i) : bitMatrix_->get(i, j);
    // Earlier bits shift up, so the first module read ends up as the most significant bit.
    return bit ? (versionBits << 1) | 0x1 : versionBits << 1;
}

std::optional<FormatInformation> BitMatrixParser::readFormatInformation()
{
    if (parsedFormatInfo_)
        return parsedFormatInfo_;

    // Copy around the top-left finder pattern.
    int formatInfoBits1 = 0;
    // First copy: row 8 at x = 0..5, skipping x = 6, then (7,8), (8,8) and (8,7), then column 8 at
    // y = 5..0, skipping y = 6; 15 bits in all.
    for (int i = 0; i < 6; ++i)
        formatInfoBits1 = copyBit(i, 8, formatInfoBits1);
    // Skipping the timing pattern.
    formatInfoBits1 = copyBit(7, 8, formatInfoBits1);
    formatInfoBits1 = copyBit(8, 8, formatInfoBits1);
    formatInfoBits1 = copyBit(8, 7, formatInfoBits1);
    for (int j = 5; j >= 0; --j)
        formatInfoBits1 = copyBit(8, j, formatInfoBits1);

    // Copy split between the top-right and bottom-left finder patterns.
    const int dimension = bitMatrix_->Height();
    int formatInfoBits2 = 0;
    const int jMin = dimension - 7;
    // Second copy: row 8 from the right edge over 7 modules, then column 8 over the bottom 8. For
    // dimension 21 that is x = 20..14, then y = 13..20.
    for (int j = dimension - 1; j >= jMin; --j)
        formatInfoBits2 = copyBit(8, j, formatInfoBits2);
    for (int i = dimension - 8; i < dimension; ++i)
        formatInfoBits2 = copyBit(i, 8, formatInfoBits2);

    // A failed decode stores nullopt, which the check at the top does not treat as cached, so a
    // later call reads the modules again.
    parsedFormatInfo_ = FormatInformation::decodeFormatInformation(formatInfoBits1, formatInfoBits2);
    return parsedFormatInfo_;
}

std::optional<Version> BitMatrixParser::readVersion()
{
    if (parsedVersion_)
        return parsedVersion_;

    const int dimension = bitMatrix_->Height();
    // For example, 45 gives (45 - 17) >> 2 = 7. Versions 1 to 6 carry no version blocks, so their
    // version comes from the dimension alone and is not cached.
    const int provisionalVersion = (dimension - 17) >> 2;
    if (provisionalVersion <= 6)
        return Version::getVersionForNumber(provisionalVersion);

    // Top-right version block.
    int versionBits = 0;
    const int ijMin = dimension - 11;
    // Rows 5..0, columns dimension-9 down to dimension-11: 6 x 3 = 18 bits.
    for (int j = 5; j >= 0; --j) {
        for (int i = dimension - 9; i >= ijMin; --i)
            versionBits = copyBit(i, j, versionBits);
    }
    parsedVersion_ = Version::decodeVersionInformation(versionBits);
    // A version whose dimension differs from the grid's is not returned; the other block is tried
    // instead.
    if (parsedVersion_ && parsedVersion_->DimensionForVersion() == dimension)
        return parsedVersion_;

    // Bottom-left version block.
    versionBits = 0;
    // The bottom-left block holds the same 18 bits transposed: columns 5..0, rows dimension-9 down
    // to dimension-11.
    for (int i = 5; i >= 0; --i) {
        for (int j = dimension - 9; j >= ijMin; --j)
            versionBits = copyBit(i, j, versionBits);
    }
    parsedVersion_ = Version::decodeVersionInformation(versionBits);
    if (parsedVersion_ && parsedVersion_->DimensionForVersion() == dimension)
        return parsedVersion_;
    return std::nullopt;
}

std::optional<ByteArray> BitMatrixParser::readCodewords()
{
    const std::optional<FormatInformation> formatInfo = readFormatInformation();
    const std::optional<Version> version = readVersion();
    if (!formatInfo || !version)
        return std::nullopt;

    const int dimension = bitMatrix_->Height();
    // The matrix stays unmasked after this call returns, until remask().
    DataMask::forReference(formatInfo->dataMask()).unmaskBitMatrix(*bitMatrix_, dimension);

    const Common::BitMatrix functionPattern = version->buildFunctionPattern();
    ByteArray result(static_cast<size_t>(version->TotalCodewords()));
    size_t resultOffset = 0;
    int currentByte = 0;
    int bitsRead = 0;
    bool readingUp = true;
    // Two-module columns from the right, alternately upwards and downwards.
    for (int j = dimension - 1; j > 0; j -= 2) {
        if (j == 6) {
            // Skip the vertical timing pattern.
            --j;
        }
        for (int count = 0; count < dimension; ++count) {
            // The first pair is read bottom to top, and each later pair reverses direction.
            const int i = readingUp ? dimension - 1 - count : count;
            for (int col = 0; col < 2; ++col) {
                // Modules that are set in the version's function pattern carry no data and are
                // skipped.
                if (functionPattern.get(j - col, i))
                    continue;
                ++bitsRead;
                currentByte <<= 1;
                if (bitMatrix_->get(j - col, i))
                    currentByte |= 1;
                if (bitsRead == 8) {
                    // Bytes beyond the version's total are counted but not stored, so a surplus
                    // fails the final size check instead of writing past the array. A trailing
                    // partial byte is dropped.
                    if (resultOffset < result.size())
                        result[resultOffset] = static_cast<uint8_t>(currentByte);
                    ++resultOffset;
                    bitsRead = 0;
                    currentByte = 0;
                }
            }
        }
        readingUp = !readingUp;
    }
    if (resultOffset != result.size())
        return std::nullopt;
    return result;
}

void BitMatrixParser::remask()
{
    // Without cached format information readCodewords has not unmasked the matrix, and there is no
    // mask to apply.
    if (!parsedFormatInfo_)
        return;
    DataMask::forReference(parsedFormatInfo_->dataMask()).unmaskBitMatrix(*bitMatrix_, bitMatrix_->Height());
}

void BitMatrixParser::setMirror(bool mirror)
{
    parsedVersion_.reset();
    parsedFormatInfo_.reset();
    mirrored_ = mirror;
}

void BitMatrixParser::mirror()
{
    // Each pair (x, y), (y, x) above the diagonal is swapped by flipping both modules when they
    // differ. This relies on the square shape that createBitMatrixParser requires.
    for (int x = 0; x < bitMatrix_->Width(); ++x) {
        for (int y = x + 1; y < bitMatrix_->Height(); ++y) {
            if (bitMatrix_->get(x, y) != bitMatrix_->get(y, x)) {
                bitMatrix_->flip(y, x);
                bitMatrix_->flip(x, y);
            }
        }
    }
}

} // namespace Barvik::QrCode::Internal
