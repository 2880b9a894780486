/*
 * Lays out a QR symbol in a ByteMatrix. It clears every cell to EMPTY, then places the finder
 * patterns and separators, the dark module, the alignment and timing patterns, the format
 * information and, from version 7, the version information. Data bits come last, in the zigzag
 * order, with the chosen mask applied. The order of these steps is required: data placement fills
 * only cells still EMPTY, so every function pattern must already be set when it runs. The format
 * and version words are BCH-coded here with calculateBCHCode.
 */
#include "barvik/qrcode/encoder/MatrixUtil.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/WriterException.h"
#include "barvik/qrcode/encoder/MaskUtil.h"
#include "barvik/qrcode/encoder/QRCode.h"

#include <array>
#include <bit>
#include <string>
#include <utility>

namespace Barvik::QrCode::Internal {
namespace {

// Finder pattern, indexed [row][column]; 1 is a dark module.
constexpr std::array<std::array<int8_t, 7>, 7> POSITION_DETECTION_PATTERN{{
    {1, 1, 1, 1, 1, 1, 1},
    {1, 0, 0, 0, 0, 0, 1},
    {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 1, 1, 1, 0, 1},
    {1, 0, 0, 0, 0, 0, 1},
    {1, 1, 1, 1, 1, 1, 1},
}};

// Alignment pattern; it is placed from its centre minus two in each direction.
constexpr std::array<std::array<int8_t, 5>, 5> POSITION_ADJUSTMENT_PATTERN{{
    {1, 1, 1, 1, 1},
    {1, 0, 0, 0, 1},
    {1, 0, 1, 0, 1},
    {1, 0, 0, 0, 1},
    {1, 1, 1, 1, 1},
}};

// Positions (x, y) of the first copy of the format information, least significant bit first.
constexpr std::array<std::pair<int, int>, 15> TYPE_INFO_COORDINATES{{
    {8, 0}, {8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 7}, {8, 8},
    {7, 8}, {5, 8}, {4, 8}, {3, 8}, {2, 8}, {1, 8}, {0, 8},
}};

// EMPTY marks a cell no pattern has claimed yet; only such cells receive data bits.
bool isEmpty(int8_t value) { return value == ByteMatrix::EMPTY; }

// Copies pattern[y][x] to (xStart + x, yStart + y) and overwrites whatever is there without
// checking.
template <size_t N>
void embedPattern(int xStart, int yStart, const std::array<std::array<int8_t, N>, N>& pattern, ByteMatrix& matrix)
{
    for (size_t y = 0; y < N; ++y)
        for (size_t x = 0; x < N; ++x)
            matrix.set(xStart + static_cast<int>(x), yStart + static_cast<int>(y), pattern[y][x]);
}

// Eight light cells in one row. Any cell already set throws, so a separator can never silently
// overlap another pattern.
void embedHorizontalSeparationPattern(int xStart, int yStart, ByteMatrix& matrix)
{
    for (int x = 0; x < 8; ++x) {
        if (!isEmpty(matrix.get(xStart + x, yStart)))
            throw WriterException("Horizontal separation pattern overlaps the matrix contents");
        matrix.set(xStart + x, yStart, 0);
    }
}

// Seven cells only: the eighth, corner cell already belongs to the horizontal separator.
void embedVerticalSeparationPattern(int xStart, int yStart, ByteMatrix& matrix)
{
    for (int y = 0; y < 7; ++y) {
        if (!isEmpty(matrix.get(xStart, yStart + y)))
            throw WriterException("Vertical separation pattern overlaps the matrix contents");
        matrix.set(xStart, yStart + y, 0);
    }
}

void embedPositionDetectionPatternsAndSeparators(ByteMatrix& matrix)
{
    const int pdpWidth = static_cast<int>(POSITION_DETECTION_PATTERN.size());
    embedPattern(0, 0, POSITION_DETECTION_PATTERN, matrix);
    embedPattern(matrix.Width() - pdpWidth, 0, POSITION_DETECTION_PATTERN, matrix);
    embedPattern(0, matrix.Width() - pdpWidth, POSITION_DETECTION_PATTERN, matrix);

    embedHorizontalSeparationPattern(0, 7, matrix);
    embedHorizontalSeparationPattern(matrix.Width() - 8, 7, matrix);
    embedHorizontalSeparationPattern(0, matrix.Width() - 8, matrix);

    embedVerticalSeparationPattern(7, 0, matrix);
    embedVerticalSeparationPattern(matrix.Height() - 8, 0, matrix);
    embedVerticalSeparationPattern(7, matrix.Height() - 7, matrix);
}

// Always dark, at column 8 next to the bottom-left separator; in a 21 x 21 symbol that is (8, 13).
void embedDarkDotAtLeftBottomCorner(ByteMatrix& matrix)
{
    if (matrix.get(8, matrix.Height() - 8) == 0)
        throw WriterException("Dark module position is already set");
    matrix.set(8, matrix.Height() - 8, 1);
}

// Version 1 has no alignment patterns. From version 2 every pair of listed centres is tried as (x,
// y).
void maybeEmbedPositionAdjustmentPatterns(const Version& version, ByteMatrix& matrix)
{
    if (version.VersionNumber() < 2)
        return;
    const auto centers = version.AlignmentPatternCenters();
    for (int y : centers)
        for (int x : centers)
            // The three centres under the finder patterns are already set and thus skipped.
            if (isEmpty(matrix.get(x, y)))
                embedPattern(x - 2, y - 2, POSITION_ADJUSTMENT_PATTERN, matrix);
}

// For i = 8, (i + 1) % 2 is 1, so even positions are dark. Cells already set, such as alignment
// patterns on row or column 6, are kept.
void embedTimingPatterns(ByteMatrix& matrix)
{
    for (int i = 8; i < matrix.Width() - 8; ++i) {
        const int bit = (i + 1) % 2;
        if (isEmpty(matrix.get(i, 6)))
            matrix.set(i, 6, bit);
        if (isEmpty(matrix.get(6, i)))
            matrix.set(6, i, bit);
    }
}

} // namespace

// Clears `matrix` first, so one matrix can be rebuilt for each mask tried.
void MatrixUtil::buildMatrix(const Common::BitArray& dataBits, const ErrorCorrectionLevel& ecLevel,
                             const Version& version, int maskPattern, ByteMatrix& matrix)
{
    clearMatrix(matrix);
    embedBasicPatterns(version, matrix);
    embedTypeInfo(ecLevel, maskPattern, matrix);
    maybeEmbedVersionInfo(version, matrix);
    embedDataBits(dataBits, maskPattern, matrix);
}

void MatrixUtil::clearMatrix(ByteMatrix& matrix) { matrix.clear(ByteMatrix::EMPTY); }

void MatrixUtil::embedBasicPatterns(const Version& version, ByteMatrix& matrix)
{
    embedPositionDetectionPatternsAndSeparators(matrix);
    embedDarkDotAtLeftBottomCorner(matrix);
    maybeEmbedPositionAdjustmentPatterns(version, matrix);
    embedTimingPatterns(matrix);
}

// The second copy puts bits 0..7 along row 8 leftward from the right edge. It puts bits 8..14 down
// column 8 from row Height - 7 to the last row.
void MatrixUtil::embedTypeInfo(const ErrorCorrectionLevel& ecLevel, int maskPattern, ByteMatrix& matrix)
{
    Common::BitArray typeInfoBits;
    makeTypeInfoBits(ecLevel, maskPattern, typeInfoBits);
    for (int i = 0; i < typeInfoBits.Size(); ++i) {
        // The BitArray holds the most significant bit first; placement starts at the least.
        const bool bit = typeInfoBits.get(typeInfoBits.Size() - 1 - i);
        const auto [x1, y1] = TYPE_INFO_COORDINATES[static_cast<size_t>(i)];
        matrix.set(x1, y1, bit);
        if (i < 8)
            matrix.set(matrix.Width() - i - 1, 8, bit);
        else
            matrix.set(8, matrix.Height() - 7 + (i - 8), bit);
    }
}

// The 18 bits are placed from the most significant down. Bit 17 goes to (0, Height - 11), and each
// bit is mirrored across the diagonal into the top-right block.
void MatrixUtil::maybeEmbedVersionInfo(const Version& version, ByteMatrix& matrix)
{
    if (version.VersionNumber() < 7)
        return;
    Common::BitArray versionInfoBits;
    makeVersionInfoBits(version, versionInfoBits);
    int bitIndex = 6 * 3 - 1;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 3; ++j, --bitIndex) {
            const bool bit = versionInfoBits.get(bitIndex);
            matrix.set(i, matrix.Height() - 11 + j, bit);
            matrix.set(matrix.Height() - 11 + j, i, bit);
        }
    }
}

// Walks two-column strips from the right edge, moving up and down in turn. In a 21-wide symbol the
// pairs are (20,19) through (8,7); column 6 is then skipped, and (5,4), (3,2), (1,0) follow.
BARVIK_LEAF_LOOP
void MatrixUtil::embedDataBits(const Common::BitArray& dataBits, int maskPattern, ByteMatrix& matrix)
{
    int bitIndex = 0;
    int direction = -1;
    int x = matrix.Width() - 1;
    int y = matrix.Height() - 1;
    while (x > 0) {
        if (x == 6) // the vertical timing pattern
            x -= 1;
        while (y >= 0 && y < matrix.Height()) {
            for (int column = x; column >= x - 1; --column) {
                if (!isEmpty(matrix.get(column, y)))
                    continue;
                bool bit = false;
                // Cells left after the data runs out get a light bit, which the mask may still
                // invert.
                if (bitIndex < dataBits.Size())
                    bit = dataBits.get(bitIndex++);
                // A mask pattern of -1 places the bits unmasked.
                if (maskPattern != -1 && MaskUtil::getDataMaskBit(maskPattern, column, y))
                    bit = !bit;
                matrix.set(column, y, bit);
            }
            y += direction;
        }
        // Here y is -1 or Height; reversing and stepping once brings it back onto the edge row for
        // the next strip.
        direction = -direction;
        y += direction;
        x -= 2;
    }
    // Every data bit must find an empty cell; fewer cells than bits throws.
    if (bitIndex != dataBits.Size())
        throw WriterException("Not all bits consumed: " + std::to_string(bitIndex) + "/" +
                              std::to_string(dataBits.Size()));
}

void MatrixUtil::makeTypeInfoBits(const ErrorCorrectionLevel& ecLevel, int maskPattern, Common::BitArray& bits)
{
    if (!QRCode::isValidMaskPattern(maskPattern))
        throw WriterException("Invalid mask pattern");
    // Two error-correction level bits above three mask bits, e.g. level bits 01 with mask 5 give
    // 01101.
    const int typeInfo = (ecLevel.Bits() << 3) | maskPattern;
    bits.appendBits(static_cast<uint32_t>(typeInfo), 5);
    bits.appendBits(static_cast<uint32_t>(calculateBCHCode(typeInfo, TYPE_INFO_POLY)), 10);

    Common::BitArray maskBits;
    maskBits.appendBits(TYPE_INFO_MASK_PATTERN, 15);
    bits.xorWith(maskBits);
    if (bits.Size() != 15)
        throw WriterException("should not happen but we got: " + std::to_string(bits.Size()));
}

// Six version bits followed by a 12-bit BCH remainder; unlike the format word, no mask is XORed
// in.
void MatrixUtil::makeVersionInfoBits(const Version& version, Common::BitArray& bits)
{
    bits.appendBits(static_cast<uint32_t>(version.VersionNumber()), 6);
    bits.appendBits(static_cast<uint32_t>(calculateBCHCode(version.VersionNumber(), VERSION_INFO_POLY)), 12);
    if (bits.Size() != 18)
        throw WriterException("should not happen but we got: " + std::to_string(bits.Size()));
}

// Shifts `value` left by the polynomial's degree and reduces it. For value 1 and poly 0b111: 100
// XOR 111 = 011, which is below degree 2, so the result is 3.
int MatrixUtil::calculateBCHCode(int value, int poly)
{
    const int msbSetInPoly = findMSBSet(poly);
    uint32_t remainder = static_cast<uint32_t>(value) << (msbSetInPoly - 1);
    // Polynomial long division over GF(2): subtract (XOR) the divisor aligned under the top bit.
    while (findMSBSet(static_cast<int>(remainder)) >= msbSetInPoly)
        remainder ^= static_cast<uint32_t>(poly) << (findMSBSet(static_cast<int>(remainder)) - msbSetInPoly);
    return static_cast<int>(remainder);
}

// The one-based position of the highest set bit, 0 for zero; for 0b101 it is 3.
int MatrixUtil::findMSBSet(int value) { return std::bit_width(static_cast<uint32_t>(value)); }

} // namespace Barvik::QrCode::Internal
