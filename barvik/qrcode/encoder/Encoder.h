#pragma once
// Text to QR symbol: one segment mode for the whole text, the smallest version that holds it,
// Reed-Solomon parity per block, interleaving, and the data mask of lowest penalty.

#include "barvik/common/BitArray.h"
#include "barvik/core/EncodeHintType.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Mode.h"
#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/encoder/ByteMatrix.h"
#include "barvik/qrcode/encoder/QRCode.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Barvik::QrCode::Internal {

class Encoder final {
public:
    Encoder() = delete;

    /// Character set of byte mode when the CHARACTER_SET hint is absent; needs no ECI designator.
    static constexpr std::string_view DEFAULT_BYTE_MODE_ENCODING = "ISO-8859-1";

    /// Encodes `content` (UTF-8). Reads the hints CHARACTER_SET (byte-mode character set; any
    /// other than exactly "ISO-8859-1" is announced by its ECI designator when it has one) and
    /// DISABLE_ECI. Throws WriterException when the content does not fit version 40 at `ecLevel`
    /// or cannot be represented in the character set (never substitutes characters).
    static QRCode encode(std::string_view content, const ErrorCorrectionLevel& ecLevel,
                         const EncodeHints* hints = nullptr);

    /// The total penalty of a laid-out symbol (rules 1 to 4).
    static int calculateMaskPenalty(const ByteMatrix& matrix);

    /// The alphanumeric value of character `code`, or -1 when it has none.
    static int getAlphanumericCode(int code);
    /// KANJI for double-byte Kanji under exactly "Shift_JIS"; otherwise NUMERIC, ALPHANUMERIC or
    /// BYTE, the narrowest that holds every character (BYTE for an empty text).
    static Mode chooseMode(std::string_view content, std::string_view encoding = {});
    /// True when `content` converts to Shift_JIS as double-byte characters of the Kanji ranges only.
    static bool isOnlyDoubleByteKanji(std::string_view content);

    static void appendECI(int eciValue, Common::BitArray& bits);
    static void appendModeInfo(const Mode& mode, Common::BitArray& bits);
    /// Throws WriterException "<n> is bigger than <max>" when the count does not fit its field.
    static void appendLengthInfo(int numLetters, const Version& version, const Mode& mode, Common::BitArray& bits);
    static void appendBytes(std::string_view content, const Mode& mode, Common::BitArray& bits,
                            std::string_view encoding);
    static void appendNumericBytes(std::string_view content, Common::BitArray& bits);
    static void appendAlphanumericBytes(std::string_view content, Common::BitArray& bits);
    static void append8BitBytes(std::string_view content, Common::BitArray& bits, std::string_view encoding);
    static void appendKanjiBytes(std::string_view content, Common::BitArray& bits);

    /// The smallest version whose data capacity at `ecLevel` holds `numInputBits`; throws
    /// WriterException "Data too big" when none does.
    static const Version& chooseVersion(int numInputBits, const ErrorCorrectionLevel& ecLevel);
    /// Terminator, bit padding and pad codewords up to `numDataBytes`.
    static void terminateBits(int numDataBytes, Common::BitArray& bits);
    /// {data bytes, EC bytes} of block `blockID`.
    static std::pair<int, int> getNumDataBytesAndNumECBytesForBlockID(int numTotalBytes, int numDataBytes,
                                                                      int numRSBlocks, int blockID);
    /// Splits the data codewords into blocks, appends each block's parity and interleaves them.
    static Common::BitArray interleaveWithECBytes(const Common::BitArray& bits, int numTotalBytes, int numDataBytes,
                                                  int numRSBlocks);
    /// The Reed-Solomon parity of one block.
    static std::vector<uint8_t> generateECBytes(const std::vector<uint8_t>& dataBytes, int numEcBytesInBlock);
    /// The mask with the lowest penalty (the lower number on ties); `matrix` is left laid out
    /// with the last mask tried.
    static int chooseMaskPattern(const Common::BitArray& bits, const ErrorCorrectionLevel& ecLevel,
                                 const Version& version, ByteMatrix& matrix);
};

} // namespace Barvik::QrCode::Internal
