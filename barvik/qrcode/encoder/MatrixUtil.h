#pragma once
// Lays a QR symbol out as modules: function patterns, format and version information, and the
// interleaved codewords under a data mask (ISO/IEC 18004, 7.7 to 7.9).

#include "barvik/common/BitArray.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/encoder/ByteMatrix.h"

namespace Barvik::QrCode::Internal {

class MatrixUtil final {
public:
    MatrixUtil() = delete;

    /// Generator of the version information BCH(18, 6) code.
    static constexpr int VERSION_INFO_POLY = 0x1F25;
    /// Generator of the format information BCH(15, 5) code.
    static constexpr int TYPE_INFO_POLY = 0x537;
    /// XORed onto the format information so that it is never all light.
    static constexpr int TYPE_INFO_MASK_PATTERN = 0x5412;

    /// Fills `matrix` (a square of the version's dimension) completely: patterns, format and
    /// version information, then `dataBits` under `maskPattern` (-1: unmasked). Throws
    /// WriterException when the bits do not fill the symbol exactly.
    static void buildMatrix(const Common::BitArray& dataBits, const ErrorCorrectionLevel& ecLevel,
                            const Version& version, int maskPattern, ByteMatrix& matrix);

    static void clearMatrix(ByteMatrix& matrix);
    /// Finder patterns with separators, the dark module, alignment and timing patterns.
    static void embedBasicPatterns(const Version& version, ByteMatrix& matrix);
    static void embedTypeInfo(const ErrorCorrectionLevel& ecLevel, int maskPattern, ByteMatrix& matrix);
    /// The version information, for versions 7 and above only.
    static void maybeEmbedVersionInfo(const Version& version, ByteMatrix& matrix);
    static void embedDataBits(const Common::BitArray& dataBits, int maskPattern, ByteMatrix& matrix);

    /// Appends the 15 masked format bits of `ecLevel` and `maskPattern` to `bits`.
    static void makeTypeInfoBits(const ErrorCorrectionLevel& ecLevel, int maskPattern, Common::BitArray& bits);
    /// Appends the 18 version information bits to `bits`.
    static void makeVersionInfoBits(const Version& version, Common::BitArray& bits);
    /// The remainder of value * x^(degree of poly) divided by `poly`.
    static int calculateBCHCode(int value, int poly);
    /// The number of significant bits of `value` (0 for 0).
    static int findMSBSet(int value);
};

} // namespace Barvik::QrCode::Internal
