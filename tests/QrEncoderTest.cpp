// The QR encoder: mode choice, bit stream, blocks and parity, matrix layout and mask penalties,
// checked against fixed values of the standard and against symbols made by other encoders.

#include "barvik/common/BitArray.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/qrcode/decoder/DataMask.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/encoder/ByteMatrix.h"
#include "barvik/qrcode/encoder/Encoder.h"
#include "barvik/qrcode/encoder/MaskUtil.h"
#include "barvik/qrcode/encoder/MatrixUtil.h"
#include "barvik/qrcode/encoder/QRCode.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace Barvik;
using namespace Barvik::QrCode::Internal;
using Barvik::Common::BitArray;

namespace {

// Copies every bit into a byte vector sized by `SizeInBytes`, eight bits per byte with the first
// bit as the most significant.
std::vector<uint8_t> toBytes(const BitArray& bits)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(bits.SizeInBytes()));
    bits.toBytes(0, bytes, 0, bits.SizeInBytes());
    return bytes;
}

// Writes one character per bit, bit 0 first, so that expected bit strings can be written as text.
std::string toBinary(const BitArray& bits)
{
    std::string text;
    for (int i = 0; i < bits.Size(); ++i)
        text += bits.get(i) ? '1' : '0';
    return text;
}

// Takes the width from the first row. Only '1' becomes a dark module; every other character is
// written as light.
ByteMatrix matrixFromRows(std::span<const std::string_view> rows)
{
    ByteMatrix matrix(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            matrix.set(static_cast<int>(x), static_cast<int>(y), rows[y][x] == '1');
    return matrix;
}

// Only modules holding exactly 1 are set. Modules holding 0 or `ByteMatrix::EMPTY` stay light in
// the `BitMatrix`.
Common::BitMatrix toBitMatrix(const ByteMatrix& matrix)
{
    Common::BitMatrix bits(matrix.Width(), matrix.Height());
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            if (matrix.get(x, y) == 1)
                bits.set(x, y);
    return bits;
}

// The data codewords of an encoded symbol, read back by the library's decoder.
std::vector<uint8_t> dataCodewords(const QRCode& code)
{
    // Decodes the symbol with the library's reader and returns its raw data codewords. A failed
    // decode returns an empty vector, which the callers' size checks then report.
    Common::BitMatrix bits = toBitMatrix(*code.Matrix());
    const auto result = Decoder().decode(bits);
    if (!result || !result->RawBytes())
        return {};
    return *result->RawBytes();
}

template <typename F>
void expectWriterError(F&& action, const std::string& message)
{
    // Like `expectError` in the writer tests, but fixed to `WriterException`, and it compares the
    // full message text.
    try {
        action();
        ADD_FAILURE() << "no WriterException, expected \"" << message << "\"";
    } catch (const WriterException& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// Any letter other than L, M or Q selects H.
const ErrorCorrectionLevel& levelNamed(char name)
{
    switch (name) {
    case 'L': return ErrorCorrectionLevel::L;
    case 'M': return ErrorCorrectionLevel::M;
    case 'Q': return ErrorCorrectionLevel::Q;
    default: return ErrorCorrectionLevel::H;
    }
}

// Symbols made by other encoders for the same text, version, level and mask.
constexpr std::string_view NUMERIC_V1_M[] = { // qrencode
    "111111100101101111111",
    "100000100111101000001",
    "101110101000001011101",
    "101110101100001011101",
    "101110101011101011101",
    "100000101000101000001",
    "111111101010101111111",
    "000000001001100000000",
    "101111100100101111100",
    "000101011010100101100",
    "001000110101010011111",
    "000010000100000111100",
    "000111111001010010000",
    "000000001011111001100",
    "111111100110101100000",
    "100000101011111000101",
    "101110101000100101100",
    "101110101100100100000",
    "101110101011010010100",
    "100000100000000110110",
    "111111101111010010100",
};
// Module rows as in the table above, with '1' dark. 25 rows of 25 modules make a version 2 symbol.
constexpr std::string_view ALPHANUMERIC_V2_H[] = { // qrencode
    "1111111011101101101111111",
    "1000001000101101101000001",
    "1011101010100000101011101",
    "1011101001100111101011101",
    "1011101011001011001011101",
    "1000001001000001001000001",
    "1111111010101010101111111",
    "0000000010101100100000000",
    "0000011000111101001010101",
    "1101100111100010101101001",
    "0000101000010001001010000",
    "1011100101010001011110010",
    "1010111001110000011110101",
    "1110110010000100011001010",
    "1000101100001011110000100",
    "1001100001011010100110101",
    "1010101001000101111111101",
    "0000000011001010100011110",
    "1111111000110111101010110",
    "1000001010010111100011111",
    "1011101000000110111111011",
    "1011101000111000010101101",
    "1011101001010010101001001",
    "1000001000001111001001100",
    "1111111000111001101010111",
};
// 21 x 21, version 1, made with the UTF-8 ECI designator, value 26.
constexpr std::string_view UTF8_ECI_V1_M[] = { // zint --eci=26
    "111111100111101111111",
    "100000100101001000001",
    "101110100101101011101",
    "101110100001001011101",
    "101110100110101011101",
    "100000101001001000001",
    "111111101010101111111",
    "000000000101100000000",
    "100101101110110100000",
    "101010010001010010000",
    "010101100101010110000",
    "001110010000111110111",
    "101001110011101110101",
    "000000001011110110100",
    "111111100001111101110",
    "100000101000100111011",
    "101110100101100101010",
    "101110101110100100101",
    "101110100101101100001",
    "100000100010100101111",
    "111111101111011110110",
};
// 21 x 21, version 1, in Kanji mode.
constexpr std::string_view KANJI_V1_M[] = { // zint
    "111111100110101111111",
    "100000101110001000001",
    "101110100000101011101",
    "101110100011001011101",
    "101110101011101011101",
    "100000100001001000001",
    "111111101010101111111",
    "000000000000000000000",
    "101010100110100010010",
    "101110001011010100101",
    "010000101111011100010",
    "000000010101110111110",
    "100111110111011100010",
    "000000001010001001111",
    "111111100010100010011",
    "100000100110001001111",
    "101110101000101010101",
    "101110100111010101010",
    "101110101101011100101",
    "100000100101110111010",
    "111111101101011100100",
};
// 45 x 45, version 7, so this symbol also carries the two version-information blocks.
constexpr std::string_view BYTE_V7_L[] = { // qrencode
    "111111100110110100010100010111110000101111111",
    "100000101111000000110001101100000101001000001",
    "101110100011010100000001100110101101001011101",
    "101110101100010111101110101001110001101011101",
    "101110100110001000011111110001101011101011101",
    "100000101010111110101000101100000100001000001",
    "111111101010101010101010101010101010101111111",
    "000000000000101100011000100110101100100000000",
    "111110111000111101101111110000010000010101010",
    "110111001110100010000100010001101001110000101",
    "101001101100100110101111101100000110001101110",
    "000100011110001011110000000110101100100111110",
    "111110110101110111101110110000010000010000000",
    "101011011001001000000100010111110001110110101",
    "100011100001100000101111101100000111101100010",
    "011101011001110101110000000110101100100111101",
    "011000101111000001101110101001110110001000000",
    "000110010000010100000100010111110001110110101",
    "000011111111100000101001101100000111101100010",
    "100011001101010100010001100110101100100111101",
    "000111111100010111111111101001110110111110000",
    "111010001001101000001000110001101001100010101",
    "000010101110111110101010101100000111101011110",
    "010010001101001100001000100110101100100011110",
    "111111111011111101101111110000010000111110000",
    "100010000000100010011110110001101001101000101",
    "000111100011100110101100001100000110110001110",
    "000111011100101011100001100110101101001101110",
    "111010110010010111100001110000010000100110000",
    "100010001111101000011110110111110001110000101",
    "111011111100000000100100001100000110110000010",
    "000111010000110101110111100110101101001101101",
    "000001111000100001100000001001110110000110000",
    "011011010101010100011110110111110000110000101",
    "000010110110000000100100001100000110110110010",
    "011110011111010100010111100110101101001101100",
    "100110100000010111101111101001110110111110011",
    "000000001011101000001000110001101001100010101",
    "111111101001111110111010101100000110101011110",
    "100000100000101100011000100110101100100011110",
    "101110101101111100101111110000010000111110000",
    "101110101110100010110000010001101000000110100",
    "101110101001100110100110101100000111101001101",
    "100000101100101011101100000110101100010111100",
    "111111101010010111110001110000010000101100010",
};
// 21 x 21, version 1, with the ISO-8859-4 ECI designator, value 6.
constexpr std::string_view LATIN4_ECI_V1_Q[] = { // zint --eci=6
    "111111101000101111111",
    "100000100111101000001",
    "101110100010001011101",
    "101110100110001011101",
    "101110101100101011101",
    "100000101111001000001",
    "111111101010101111111",
    "000000000100100000000",
    "011111110110100110001",
    "100101010111111000011",
    "001010111100101101000",
    "010101010011011000100",
    "110110100011000101100",
    "000000001001100101000",
    "111111101110010010010",
    "100000101010000110001",
    "101110101111010010110",
    "101110101011111101000",
    "101110101000101100000",
    "100000101101111100011",
    "111111100110100100010",
};

} // namespace

TEST(QrEncoderTest, MatchesSymbolsOfOtherEncoders)
{
    struct Case {
        std::string_view text;
        char level;
        const char* charset;
        int version;
        int mask;
        std::string_view mode;
        std::span<const std::string_view> modules;
    };
    const Case cases[] = {
        {"01234567", 'M', nullptr, 1, 2, "NUMERIC", NUMERIC_V1_M},
        {"HELLO WORLD", 'H', nullptr, 2, 5, "ALPHANUMERIC", ALPHANUMERIC_V2_H},
        {"héllo wörld", 'M', "UTF-8", 1, 7, "BYTE", UTF8_ECI_V1_M},
        {"点茗", 'M', "Shift_JIS", 1, 0, "KANJI", KANJI_V1_M},
        {"abababababababababababababababababababababababababababababababababababababababababababababababababababababababababababababababababababababab",
         'L', nullptr, 7, 2, "BYTE", BYTE_V7_L},
        {"ąčę", 'Q', "ISO-8859-4", 1, 2, "BYTE", LATIN4_ECI_V1_Q},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EncodeHints hints;
        // The character-set hint is added only when a case names one; otherwise the encoder's
        // default applies.
        if (c.charset != nullptr)
            hints[EncodeHintType::CHARACTER_SET] = c.charset;
        // The version, mask, mode and level must all match the other encoder's, as well as every
        // module. On a mismatch the encoded matrix is printed.
        const QRCode code = Encoder::encode(c.text, levelNamed(c.level), &hints);
        EXPECT_EQ(code.version()->VersionNumber(), c.version);
        EXPECT_EQ(code.MaskPattern(), c.mask);
        EXPECT_EQ(code.mode()->Name(), c.mode);
        EXPECT_EQ(code.ECLevel()->Name()[0], c.level);
        EXPECT_TRUE(*code.Matrix() == matrixFromRows(c.modules)) << code.Matrix()->ToString();
    }
}

TEST(QrEncoderTest, NumericDataCodewords)
{
    // Mode 0001, count 0000001000, groups 012 345 67, terminator, then pad codewords.
    const QRCode code = Encoder::encode("01234567", ErrorCorrectionLevel::M);
    // Mode 0001, count 0000001000 (8), 012 → 0000001100, 345 → 0101011001 and 67 → 1000011 make 41
    // bits. The 4-bit terminator brings this to 45, and zero padding to the byte boundary gives 48
    // bits: 10 20 0C 56 61 80. EC and 11 then alternate up to the 16 data codewords of version
    // 1-M.
    const std::vector<uint8_t> expected{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                        0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    EXPECT_EQ(dataCodewords(code), expected);
}

TEST(QrEncoderTest, ChooseMode)
{
    struct Case {
        std::string_view text;
        std::string_view encoding;
        std::string_view mode;
    };
    // An empty text falls to BYTE. With Shift_JIS, KANJI is chosen only when every character is a
    // double-byte Shift_JIS character; digits, a Latin letter or half-width katakana turn the
    // whole text into BYTE mode.
    const Case cases[] = {
        {"0123456789", {}, "NUMERIC"},
        {"HELLO WORLD", {}, "ALPHANUMERIC"},
        {"A1 $%*+-./:", {}, "ALPHANUMERIC"},
        {"hello", {}, "BYTE"},
        {"", {}, "BYTE"},
        {"1é", {}, "BYTE"},
        {"点茗", "Shift_JIS", "KANJI"},
        {"点茗a", "Shift_JIS", "BYTE"},
        {"ｱ", "Shift_JIS", "BYTE"},       // half-width katakana is a single Shift_JIS byte
        {"点茗", "SJIS", "BYTE"},         // Kanji mode only for exactly "Shift_JIS"
        {"123", "Shift_JIS", "BYTE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::string(c.encoding));
        EXPECT_EQ(Encoder::chooseMode(c.text, c.encoding).Name(), c.mode);
    }
    // Alphanumeric codes run from 0 to 44: digits 0–9, then A = 10, with ':' the last. A lowercase
    // letter or a byte above 127 has no code and gives -1.
    EXPECT_EQ(Encoder::getAlphanumericCode('A'), 10);
    EXPECT_EQ(Encoder::getAlphanumericCode(':'), 44);
    EXPECT_EQ(Encoder::getAlphanumericCode('a'), -1);
    EXPECT_EQ(Encoder::getAlphanumericCode(200), -1);
}

TEST(QrEncoderTest, SegmentBits)
{
    BitArray bits;
    Encoder::appendNumericBytes("12345", bits);
    EXPECT_EQ(toBinary(bits), "0001111011" "0101101"); // 123 in 10 bits, 45 in 7

    bits = BitArray();
    // A lone final digit takes 4 bits.
    Encoder::appendNumericBytes("1", bits);
    EXPECT_EQ(toBinary(bits), "0001");

    bits = BitArray();
    Encoder::appendAlphanumericBytes("AC-", bits);
    EXPECT_EQ(toBinary(bits), "00111001110" "101001"); // 10 * 45 + 12 = 462, then 41

    bits = BitArray();
    // é is the single byte E9 in ISO-8859-1 but the two bytes C3 A9 in UTF-8, so the chosen
    // character set decides the bits.
    Encoder::append8BitBytes("é", bits, "ISO-8859-1");
    EXPECT_EQ(toBinary(bits), "11101001");

    bits = BitArray();
    Encoder::append8BitBytes("é", bits, "UTF-8");
    EXPECT_EQ(toBinary(bits), "11000011" "10101001");

    // 点 is 0x935F in Shift_JIS: 0x935F - 0x8140 = 0x121F; 0x12 * 0xC0 + 0x1F = 0xD9F.
    bits = BitArray();
    Encoder::appendKanjiBytes("点", bits);
    EXPECT_EQ(toBinary(bits), "0110110011111");

    // A lowercase letter has no alphanumeric code, so the alphanumeric writer throws. ECI is not a
    // data mode, so `appendBytes` rejects it.
    EXPECT_THROW(Encoder::appendAlphanumericBytes("a", bits), WriterException);
    expectWriterError([&] { Encoder::appendBytes("1", Mode::ECI, bits, "ISO-8859-1"); }, "Invalid mode: ECI");
}

TEST(QrEncoderTest, EciDesignator)
{
    struct Case {
        int value;
        std::string_view bits;
    };
    // After mode 0111, values 0–127 take one byte that starts with 0. Values up to 16383 take
    // prefix 10 and 14 bits. Larger values take prefix 110 and 21 bits, for example 999999 =
    // 011110100001000111111.
    const Case cases[] = {
        {26, "0111" "00011010"},
        {127, "0111" "01111111"},
        {128, "0111" "10" "00000010000000"},
        {16383, "0111" "10" "11111111111111"},
        {16384, "0111" "110" "000000100000000000000"},
        {999999, "0111" "110" "011110100001000111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BitArray bits;
        Encoder::appendECI(c.value, bits);
        EXPECT_EQ(toBinary(bits), c.bits);
    }
}

TEST(QrEncoderTest, CharacterSetWritesItsEciDesignator)
{
    struct Case {
        const char* charset;
        std::string_view text;
        int eci; // -1: no designator
    };
    // Only the exact spelling "ISO-8859-1" counts as the default and writes no designator.
    // "iso-8859-1" announces ECI 3. "utf-8" still maps to 26. EUC-JP has no ECI value, so none is
    // written.
    const Case cases[] = {
        {nullptr, "é", -1},           // the default needs none
        {"ISO-8859-1", "é", -1},
        {"iso-8859-1", "é", 3},       // not the exact default spelling: announced
        {"ISO-8859-3", "ĉ", 5},
        {"ISO-8859-4", "ą", 6},
        {"ISO-8859-10", "ŋ", 12},
        {"ISO-8859-14", "ŵ", 16},
        {"ISO-8859-16", "ș", 18},
        {"UTF-8", "é", 26},
        {"utf-8", "é", 26},
        {"UTF-16BE", "é", 25},
        {"windows-1252", "€", 23},
        {"EUC-KR", "한", 30},
        {"EUC-JP", "あ", -1},         // a character set without an ECI value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset ? c.charset : "default");
        EncodeHints hints;
        if (c.charset != nullptr)
            hints[EncodeHintType::CHARACTER_SET] = c.charset;
        const std::vector<uint8_t> codewords = dataCodewords(Encoder::encode(c.text, ErrorCorrectionLevel::L, &hints));
        ASSERT_GE(codewords.size(), 2u);
        if (c.eci < 0) {
            EXPECT_EQ(codewords[0] >> 4, Mode::BYTE.Bits());
        } else {
            // With a designator below 128, the codewords read 0111 (ECI), then 8 value bits split
            // across two nibbles, then 0100 (BYTE). For UTF-8 that gives 0x71 0xA4, and the value
            // is rebuilt as (0x1 << 4) | 0xA = 26.
            EXPECT_EQ(codewords[0] >> 4, Mode::ECI.Bits());
            EXPECT_EQ(((codewords[0] & 0x0F) << 4) | (codewords[1] >> 4), c.eci);
            EXPECT_EQ(codewords[1] & 0x0F, Mode::BYTE.Bits());
        }

        // DISABLE_ECI suppresses the designator for every character set, so the stream starts
        // directly with BYTE mode.
        hints[EncodeHintType::DISABLE_ECI] = true;
        const std::vector<uint8_t> withoutEci = dataCodewords(Encoder::encode(c.text, ErrorCorrectionLevel::L, &hints));
        ASSERT_FALSE(withoutEci.empty());
        EXPECT_EQ(withoutEci[0] >> 4, Mode::BYTE.Bits());
    }
}

TEST(QrEncoderTest, EciOnlyPrecedesByteMode)
{
    const EncodeHints hints{{EncodeHintType::CHARACTER_SET, "UTF-8"}};
    // The character set only matters to byte mode. Digits still choose NUMERIC, and no ECI
    // designator is placed before it.
    EXPECT_EQ(dataCodewords(Encoder::encode("12345", ErrorCorrectionLevel::L, &hints))[0] >> 4, Mode::NUMERIC.Bits());
}

TEST(QrEncoderTest, CharacterCounts)
{
    struct Case {
        std::string_view text;
        const char* charset;
        int modeBits;
        int countBits;
        int count;
    };
    const Case cases[] = {
        {"0123456789", nullptr, 0b0001, 10, 10},
        {"HELLO", nullptr, 0b0010, 9, 5},
        {"héllo", "UTF-8", 0b0100, 8, 6},            // bytes, not characters
        {"点茗点茗点", "Shift_JIS", 0b1000, 8, 5},   // 13-bit groups, not the 15 UTF-8 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EncodeHints hints;
        if (c.charset != nullptr) {
            hints[EncodeHintType::CHARACTER_SET] = c.charset;
            // Without an ECI designator, the first 4 bits are the data mode and the count follows
            // immediately, which the bit arithmetic below relies on.
            hints[EncodeHintType::DISABLE_ECI] = true;
        }
        const std::vector<uint8_t> codewords = dataCodewords(Encoder::encode(c.text, ErrorCorrectionLevel::L, &hints));
        ASSERT_GE(codewords.size(), 3u);
        // The first three codewords form 24 bits: the mode in the top 4, then the count in the
        // next `countBits`. Numeric at version 1 has a 10-bit count, so (head >> 10) & 0x3FF gives
        // 10.
        const uint32_t head = (uint32_t{codewords[0]} << 16) | (uint32_t{codewords[1]} << 8) | codewords[2];
        EXPECT_EQ(static_cast<int>(head >> 20), c.modeBits);
        EXPECT_EQ(static_cast<int>((head >> (20 - c.countBits)) & ((1u << c.countBits) - 1)), c.count);
    }
}

TEST(QrEncoderTest, UnrepresentableTextIsAnErrorNotASubstitute)
{
    struct Case {
        std::string_view text;
        const char* charset;
        std::string message;
    };
    // Text the character set cannot hold is refused, with the code point and its index. Without a
    // hint the set is ISO-8859-1. An unknown set name and malformed UTF-8 input (a bad byte, or a
    // truncated sequence) also throw, with the byte offset.
    const Case cases[] = {
        {"a€b", nullptr, "Character U+20AC at index 1 cannot be encoded in ISO-8859-1"},
        {"ok 点", "ISO-8859-1", "Character U+70B9 at index 3 cannot be encoded in ISO-8859-1"},
        {"😀", "Shift_JIS", "Character U+1F600 at index 0 cannot be encoded in Shift_JIS"},
        {"abc", "NO-SUCH-CHARSET", "Unsupported character set: NO-SUCH-CHARSET"},
        {"ab\xFF", "UTF-8", "The contents are not valid UTF-8 (byte 2)"},
        {"\xC3", nullptr, "The contents are not valid UTF-8 (byte 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EncodeHints hints;
        if (c.charset != nullptr)
            hints[EncodeHintType::CHARACTER_SET] = c.charset;
        expectWriterError([&] { Encoder::encode(c.text, ErrorCorrectionLevel::L, &hints); }, c.message);
    }
}

TEST(QrEncoderTest, LengthAndCapacityErrors)
{
    BitArray bits;
    // At version 1 a byte-mode count has 8 bits, so 300 exceeds the largest count of 255.
    expectWriterError([&] { Encoder::appendLengthInfo(300, Version::getVersionForNumber(1), Mode::BYTE, bits); },
                      "300 is bigger than 255");
    // 24000 data bits do not fit any version at level L.
    expectWriterError([&] { Encoder::chooseVersion(3000 * 8, ErrorCorrectionLevel::L); }, "Data too big");

    // Version 40-L holds 7089 digits, 4296 alphanumeric characters or 2953 bytes.
    struct Case {
        char fill;
        size_t maximum;
    };
    // Each fill character is tried at exactly its version 40-L capacity, which must encode as
    // version 40, and at one character more, which must fail.
    for (const Case c : {Case{'7', 7089}, Case{'Z', 4296}, Case{'z', 2953}}) {
        SCOPED_TRACE(c.fill);
        EXPECT_EQ(Encoder::encode(std::string(c.maximum, c.fill), ErrorCorrectionLevel::L).version()->VersionNumber(), 40);
        expectWriterError([&] { Encoder::encode(std::string(c.maximum + 1, c.fill), ErrorCorrectionLevel::L); },
                          "Data too big");
    }
}

// The count field widens at versions 10 and 27; around those boundaries the version chosen is
// still the smallest that holds the data with its own count width.
TEST(QrEncoderTest, ChoosesTheSmallestVersionAcrossCountWidthChanges)
{
    struct ModeCase {
        char fill;
        const Mode& mode;
        int (*dataBits)(int);
    };
    // The payload bits per mode: numeric uses 10 per three digits, 7 for two and 4 for one;
    // alphanumeric uses 11 per pair and 6 for a single; byte mode uses 8 per byte.
    const ModeCase modes[] = {
        {'7', Mode::NUMERIC, [](int n) { return 10 * (n / 3) + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0); }},
        {'Z', Mode::ALPHANUMERIC, [](int n) { return 11 * (n / 2) + 6 * (n % 2); }},
        {'z', Mode::BYTE, [](int n) { return 8 * n; }},
    };
    // The independent answer: the first version whose data codewords hold 4 mode bits, that
    // version's count bits and the payload. It returns 0 when none does.
    const auto smallestVersion = [](const Mode& mode, int dataBits, const ErrorCorrectionLevel& level) {
        for (int v = 1; v <= 40; ++v) {
            const Version& version = Version::getVersionForNumber(v);
            const int capacity = version.TotalCodewords() - version.getECBlocksForLevel(level).TotalECCodewords();
            if (4 + mode.getCharacterCountBits(v) + dataBits <= 8 * capacity)
                return v;
        }
        return 0;
    };
    for (const ModeCase& m : modes) {
        for (const ErrorCorrectionLevel* level : {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::H}) {
            for (int boundary : {9, 26}) {
                // The longest text that still fits the version before the count widens.
                int longest = 1;
                while (smallestVersion(m.mode, m.dataBits(longest + 1), *level) <= boundary)
                    ++longest;
                for (int n = longest - 1; n <= longest + 2; ++n) {
                    SCOPED_TRACE(std::string(m.mode.Name()) + " " + level->ToString() + " n=" + std::to_string(n));
                    const QRCode code = Encoder::encode(std::string(static_cast<size_t>(n), m.fill), *level);
                    EXPECT_EQ(code.version()->VersionNumber(), smallestVersion(m.mode, m.dataBits(n), *level));
                }
            }
        }
    }
}

TEST(QrEncoderTest, TerminateBits)
{
    BitArray bits;
    // With a capacity of 0 bytes and no bits, nothing is appended.
    Encoder::terminateBits(0, bits);
    EXPECT_EQ(bits.Size(), 0);

    bits = BitArray();
    // 1 bit plus the 4-bit terminator is padded with zeros to 0x80, then the pad codewords EC and
    // 11 fill the 3-byte capacity.
    bits.appendBits(0b1, 1);
    Encoder::terminateBits(3, bits);
    EXPECT_EQ(toBytes(bits), (std::vector<uint8_t>{0x80, 0xEC, 0x11}));

    // A terminator that does not fit is cut short at the capacity.
    bits = BitArray();
    // 10 bits in a 2-byte capacity leave room for only 6 terminator zeros, giving 0xFF 0xC0 with
    // no pad codewords.
    bits.appendBits(0xFF, 8);
    bits.appendBits(0b11, 2);
    Encoder::terminateBits(2, bits);
    EXPECT_EQ(toBytes(bits), (std::vector<uint8_t>{0xFF, 0xC0}));

    bits = BitArray();
    // 17 bits cannot fit 16, so `terminateBits` throws. The message joins the text and the numbers
    // without a space.
    bits.appendBits(0xFFFF, 16);
    bits.appendBit(true);
    expectWriterError([&] { Encoder::terminateBits(2, bits); }, "data bits cannot fit in the QR Code17 > 16");
}

TEST(QrEncoderTest, BlockSizes)
{
    // Version 5-Q: 134 codewords, 62 data codewords in 4 blocks.
    const std::pair<int, int> expected[] = {{15, 18}, {15, 18}, {16, 18}, {16, 18}};
    for (int block = 0; block < 4; ++block)
        EXPECT_EQ(Encoder::getNumDataBytesAndNumECBytesForBlockID(134, 62, 4, block), expected[block]);
    // Block IDs run from 0 to the number of blocks minus 1, so ID 4 of 4 blocks is refused.
    expectWriterError([] { Encoder::getNumDataBytesAndNumECBytesForBlockID(134, 62, 4, 4); }, "Block ID too large");

    // Every version and level agrees with the block table.
    for (int v = 1; v <= 40; ++v) {
        const Version& version = Version::getVersionForNumber(v);
        for (const ErrorCorrectionLevel* level :
             {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H}) {
            const Version::ECBlocks& blocks = version.getECBlocksForLevel(*level);
            // Block IDs are counted through the table's groups in order. Each block's data count
            // must equal its group's, and the parity count is the same for every block.
            const int data = version.TotalCodewords() - blocks.TotalECCodewords();
            int id = 0;
            for (const Version::ECB& ecb : blocks.getECBlocks())
                for (int i = 0; i < ecb.Count(); ++i, ++id)
                    EXPECT_EQ(Encoder::getNumDataBytesAndNumECBytesForBlockID(version.TotalCodewords(), data,
                                                                              blocks.NumBlocks(), id),
                              std::make_pair(ecb.DataCodewords(), blocks.ECCodewordsPerBlock()))
                        << "version " << v << " level " << level->Name() << " block " << id;
        }
    }
}

TEST(QrEncoderTest, InterleavesBlocksWithParity)
{
    // Two blocks of 2 and 3 data bytes with 2 parity bytes each: data is taken column-wise,
    // then the parity.
    BitArray bits;
    // The data codewords are 1 to 5, in 9 codewords with 5 data and 2 blocks. That gives 4 parity
    // codewords, 2 per block, and blocks of 2 and 3 data bytes. The interleaved order is 1, 3,
    // then 2, 4, then the longer block's 5, then the parity taken column-wise.
    for (int b : {1, 2, 3, 4, 5})
        bits.appendBits(static_cast<uint32_t>(b), 8);
    const BitArray out = Encoder::interleaveWithECBytes(bits, 9, 5, 2);
    const std::vector<uint8_t> bytes = toBytes(out);
    const std::vector<uint8_t> parity1 = Encoder::generateECBytes({1, 2}, 2);
    const std::vector<uint8_t> parity2 = Encoder::generateECBytes({3, 4, 5}, 2);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 3, 2, 4, 5, parity1[0], parity2[0], parity1[1], parity2[1]}));

    // 5 bytes of data against 4 declared data bytes is rejected.
    expectWriterError([&] { Encoder::interleaveWithECBytes(bits, 9, 4, 2); },
                      "Number of bits and data bytes does not match");
}

TEST(QrEncoderTest, ParityOfTheStandardExample)
{
    // ISO/IEC 18004 Annex I: "01234567" at 1-M gives these 10 error-correction codewords.
    const std::vector<uint8_t> data{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                    0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    EXPECT_EQ(Encoder::generateECBytes(data, 10),
              (std::vector<uint8_t>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));
}

TEST(QrEncoderTest, FormatAndVersionInformationBits)
{
    // `findMSBSet` gives the 1-based position of the highest set bit, and 0 for 0. 0x537 =
    // 10100110111 has 11 bits.
    EXPECT_EQ(MatrixUtil::findMSBSet(0), 0);
    EXPECT_EQ(MatrixUtil::findMSBSet(1), 1);
    EXPECT_EQ(MatrixUtil::findMSBSet(0x537), 11);
    EXPECT_EQ(MatrixUtil::calculateBCHCode(5, MatrixUtil::TYPE_INFO_POLY), 0x0DC);
    EXPECT_EQ(MatrixUtil::calculateBCHCode(7, MatrixUtil::VERSION_INFO_POLY), 0xC94);

    BitArray bits;
    // For level M the two level bits are 00, and mask 0 adds 000. The BCH part is then zero as
    // well, so the 15 bits are just the fixed XOR mask 101010000010010.
    MatrixUtil::makeTypeInfoBits(ErrorCorrectionLevel::M, 0, bits);
    EXPECT_EQ(toBinary(bits), "101010000010010");

    bits = BitArray();
    MatrixUtil::makeTypeInfoBits(ErrorCorrectionLevel::H, 7, bits);
    EXPECT_EQ(toBinary(bits), "000100000111011"); // 0x083B, the code for format data 10111

    bits = BitArray();
    MatrixUtil::makeVersionInfoBits(Version::getVersionForNumber(7), bits);
    // The 6 version bits 000111, followed by the 12-bit BCH code 0xC94 from above.
    EXPECT_EQ(toBinary(bits), "000111110010010100"); // 0x07C94
    for (int v = 7; v <= 40; ++v) {
        bits = BitArray();
        MatrixUtil::makeVersionInfoBits(Version::getVersionForNumber(v), bits);
        int value = 0;
        // Packs the bits most significant first, so the value compares directly with the reader's
        // table, which is indexed from version 7.
        for (int i = 0; i < bits.Size(); ++i)
            value = (value << 1) | (bits.get(i) ? 1 : 0);
        EXPECT_EQ(value, Version::VERSION_DECODE_INFO[static_cast<size_t>(v - 7)]) << "version " << v;
    }

    bits = BitArray();
    // Mask patterns run from 0 to 7, so 8 throws `WriterException`.
    expectWriterError([&] { MatrixUtil::makeTypeInfoBits(ErrorCorrectionLevel::L, 8, bits); }, "Invalid mask pattern");
}

// Reads the two format copies and both version blocks in the reader's module order.
TEST(QrEncoderTest, FormatAndVersionInformationPlacement)
{
    const Version& version = Version::getVersionForNumber(7);
    // Version 7 is the first version with version information, so both kinds of block are placed
    // on its 45 x 45 matrix.
    const int d = version.DimensionForVersion();
    ByteMatrix matrix(d, d);
    MatrixUtil::clearMatrix(matrix);
    MatrixUtil::embedBasicPatterns(version, matrix);
    MatrixUtil::embedTypeInfo(ErrorCorrectionLevel::H, 7, matrix);
    MatrixUtil::maybeEmbedVersionInfo(version, matrix);

    const auto bit = [&](int x, int y) { return matrix.get(x, y) == 1 ? 1 : 0; };
    int first = 0;
    int second = 0;
    // The first format copy is read along row 8 over x = 0..5 (skipping the timing column at 6),
    // then x = 7 and 8, then up column 8 from y = 7 to 0 (skipping the timing row at 6).
    for (int i = 0; i < 6; ++i)
        first = (first << 1) | bit(i, 8);
    first = (first << 1) | bit(7, 8);
    first = (first << 1) | bit(8, 8);
    first = (first << 1) | bit(8, 7);
    for (int j = 5; j >= 0; --j)
        first = (first << 1) | bit(8, j);
    // The second copy is read up column 8 from the bottom row for 7 modules, then along row 8 over
    // the last 8 columns. Both copies must give 0x083B, the value for H with mask 7 found above.
    for (int j = d - 1; j >= d - 7; --j)
        second = (second << 1) | bit(8, j);
    for (int i = d - 8; i < d; ++i)
        second = (second << 1) | bit(i, 8);
    EXPECT_EQ(first, 0x083B);
    EXPECT_EQ(second, 0x083B);

    int topRight = 0;
    int bottomLeft = 0;
    // Each version block is 6 x 3. The top-right block lies at columns d-11..d-9 of rows 0..5, and
    // the bottom-left block is its transpose. Both are read from the highest index down and must
    // give 0x07C94.
    for (int j = 5; j >= 0; --j)
        for (int i = d - 9; i >= d - 11; --i)
            topRight = (topRight << 1) | bit(i, j);
    for (int i = 5; i >= 0; --i)
        for (int j = d - 9; j >= d - 11; --j)
            bottomLeft = (bottomLeft << 1) | bit(i, j);
    EXPECT_EQ(topRight, 0x07C94);
    EXPECT_EQ(bottomLeft, 0x07C94);
}

// The modules the encoder reserves are exactly those the reader skips as function patterns.
TEST(QrEncoderTest, FunctionPatternsMatchTheReadersMap)
{
    for (int v = 1; v <= 40; ++v) {
        SCOPED_TRACE(v);
        const Version& version = Version::getVersionForNumber(v);
        const int d = version.DimensionForVersion();
        ByteMatrix matrix(d, d);
        MatrixUtil::clearMatrix(matrix);
        MatrixUtil::embedBasicPatterns(version, matrix);
        MatrixUtil::embedTypeInfo(ErrorCorrectionLevel::L, 0, matrix);
        MatrixUtil::maybeEmbedVersionInfo(version, matrix);
        const Common::BitMatrix functionPattern = version.buildFunctionPattern();
        int mismatches = 0;
        int dataModules = 0;
        for (int y = 0; y < d; ++y)
            for (int x = 0; x < d; ++x) {
                // `clearMatrix` leaves every module EMPTY, so anything else has been reserved by a
                // pattern, the format information or the version information. That set must equal
                // the reader's function-pattern map exactly.
                const bool reserved = matrix.get(x, y) != ByteMatrix::EMPTY;
                mismatches += reserved != functionPattern.get(x, y);
                dataModules += !reserved;
            }
        EXPECT_EQ(mismatches, 0);
        // Every codeword fits, plus the 0, 3, 4 or 7 remainder bits.
        EXPECT_GE(dataModules - 8 * version.TotalCodewords(), 0);
        EXPECT_LE(dataModules - 8 * version.TotalCodewords(), 7);
        // The dark module.
        EXPECT_EQ(matrix.get(8, d - 8), 1);
    }
}

TEST(QrEncoderTest, EmbedDataBitsRejectsLeftoverBits)
{
    const Version& version = Version::getVersionForNumber(1);
    ByteMatrix matrix(21, 21);
    BitArray bits;
    for (int i = 0; i < 27; ++i)
        bits.appendBits(0xA5, 8); // one codeword more than version 1 holds
    MatrixUtil::clearMatrix(matrix);
    MatrixUtil::embedBasicPatterns(version, matrix);
    MatrixUtil::embedTypeInfo(ErrorCorrectionLevel::L, 0, matrix);
    // 27 codewords are 216 bits, but version 1 has only 208 data modules, so the leftover bits are
    // reported instead of being dropped.
    expectWriterError([&] { MatrixUtil::embedDataBits(bits, 0, matrix); }, "Not all bits consumed: 208/216");
}

TEST(QrEncoderTest, DataMasksAgreeWithTheReader)
{
    // The encoder's mask bit at (x, y) must match the reader's mask, which takes the row first.
    // The 30 x 30 range goes past version 1.
    for (int mask = 0; mask < 8; ++mask)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(MaskUtil::getDataMaskBit(mask, x, y), DataMask::forReference(mask).isMasked(y, x))
                    << "mask " << mask << " at " << x << "," << y;
    // An invalid mask number here throws `ArgumentException`, not the `WriterException` that
    // `makeTypeInfoBits` throws.
    try {
        MaskUtil::getDataMaskBit(8, 0, 0);
        ADD_FAILURE() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Invalid mask pattern: 8");
    }
}

TEST(QrEncoderTest, PenaltyRules)
{
    struct Case {
        const char* name;
        std::vector<std::string_view> rows;
        int rule1, rule2, rule3;
    };
    // Rule 1 scores 3 for a run of five and 1 more per extra module: 7 → 5, and two runs of five →
    // 6. Rule 2 scores 3 per uniform 2 x 2 block, so 3 x 3 light holds four → 12. Rule 3 scores 40
    // per 1011101 with four light modules on either side, where the edge of the matrix counts as
    // light.
    const Case cases[] = {
        {"run of five", {"00000"}, 3, 0, 0},
        {"run of seven", {"1111111"}, 5, 0, 0},
        {"two runs", {"000001111101"}, 6, 0, 0},
        {"vertical run", {"1", "1", "1", "1", "1", "1"}, 4, 0, 0},
        {"2x2 block", {"10", "10"}, 0, 0, 0},
        {"3x3 light", {"000", "000", "000"}, 0, 12, 0},
        {"finder-like, light before", {"00001011101"}, 0, 0, 40},
        {"finder-like, light after", {"10111010000"}, 0, 0, 40},
        {"finder-like at the edges", {"1011101"}, 0, 0, 40},
        {"finder-like, dark on both sides", {"110111011"}, 0, 0, 0},
        {"vertical finder-like", {"1", "0", "1", "1", "1", "0", "1", "0", "0", "0", "0", "0"}, 3, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ByteMatrix matrix = matrixFromRows(c.rows);
        EXPECT_EQ(MaskUtil::applyMaskPenaltyRule1(matrix), c.rule1);
        EXPECT_EQ(MaskUtil::applyMaskPenaltyRule2(matrix), c.rule2);
        EXPECT_EQ(MaskUtil::applyMaskPenaltyRule3(matrix), c.rule3);
    }
}

// The penalty rules against a slow, literal reading of their definitions on random matrices.
TEST(QrEncoderTest, PenaltyRulesMatchALiteralImplementation)
{
    // Measures every maximal run in each row and each column. A run of n ≥ 5 adds 3 + (n - 5).
    const auto literalRule1 = [](const ByteMatrix& m) {
        int penalty = 0;
        for (bool horizontal : {true, false}) {
            const int lines = horizontal ? m.Height() : m.Width();
            const int length = horizontal ? m.Width() : m.Height();
            for (int i = 0; i < lines; ++i)
                for (int start = 0; start < length;) {
                    int end = start;
                    while (end < length && (horizontal ? m.get(end, i) == m.get(start, i) : m.get(i, end) == m.get(i, start)))
                        ++end;
                    if (end - start >= 5)
                        penalty += 3 + (end - start - 5);
                    start = end;
                }
        }
        return penalty;
    };
    // At each start and in each direction, it looks for 7 modules dark except at offsets 1 and 5,
    // with four light modules before or after. Positions outside the matrix count as light, and
    // each match adds 40.
    const auto literalRule3 = [](const ByteMatrix& m) {
        const auto dark = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < m.Width() && y < m.Height() && m.get(x, y) == 1;
        };
        int count = 0;
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x)
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    if ((dx && x + 6 >= m.Width()) || (dy && y + 6 >= m.Height()))
                        continue;
                    bool pattern = true;
                    for (int k = 0; k < 7; ++k)
                        pattern = pattern && dark(x + k * dx, y + k * dy) == (k != 1 && k != 5);
                    bool lightBefore = true;
                    bool lightAfter = true;
                    for (int k = 1; k <= 4; ++k) {
                        lightBefore = lightBefore && !dark(x - k * dx, y - k * dy);
                        lightAfter = lightAfter && !dark(x + (6 + k) * dx, y + (6 + k) * dy);
                    }
                    count += pattern && (lightBefore || lightAfter);
                }
        return 40 * count;
    };
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        // Sizes from 1 to 30, so single-row and single-column matrices are included.
        const int width = 1 + static_cast<int>(random() % 30);
        const int height = 1 + static_cast<int>(random() % 30);
        // Sparse, dense and even matrices, so that long runs and finder-like patterns occur.
        const unsigned darkPercent = std::array{10u, 50u, 70u}[round % 3];
        ByteMatrix matrix(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                matrix.set(x, y, random() % 100 < darkPercent);
        SCOPED_TRACE(matrix.ToString());
        // Only rules 1 and 3 are compared with the literal versions; rules 2 and 4 are checked by
        // the fixed cases.
        ASSERT_EQ(MaskUtil::applyMaskPenaltyRule1(matrix), literalRule1(matrix));
        ASSERT_EQ(MaskUtil::applyMaskPenaltyRule3(matrix), literalRule3(matrix));
    }
}

TEST(QrEncoderTest, PenaltyRule4CountsWholeFivePercentSteps)
{
    // Kept in double precision: 45 % lands just below one step, 55 % just above.
    const std::pair<int, int> cases[] = {{50, 0}, {45, 0}, {55, 10}, {40, 10}, {60, 10}, {30, 40}, {0, 100}, {100, 100}};
    for (const auto& [dark, penalty] : cases) {
        SCOPED_TRACE(dark);
        ByteMatrix matrix(10, 10);
        // With 100 modules, the dark count is the percentage. Modules are set row by row, and the
        // rest keep their initial state. Each whole 5 % step away from 50 adds 10: 30 % is 4 steps
        // → 40, and 0 % or 100 % is 10 steps → 100.
        for (int i = 0; i < dark; ++i)
            matrix.set(i % 10, i / 10, 1);
        EXPECT_EQ(MaskUtil::applyMaskPenaltyRule4(matrix), penalty);
    }
}

TEST(QrEncoderTest, ChosenMaskHasTheLowestPenalty)
{
    for (std::string_view text : {"HELLO WORLD", "https://example.com/some/path?query=1", "0000000000000000"}) {
        SCOPED_TRACE(text);
        const QRCode code = Encoder::encode(text, ErrorCorrectionLevel::Q);
        const Version& version = *code.version();
        const int best = Encoder::calculateMaskPenalty(*code.Matrix());
        // Rebuild the symbol's bits from its matrix is not possible, so re-encode per mask.
        for (int mask = 0; mask < 8; ++mask) {
            ByteMatrix other(version.DimensionForVersion(), version.DimensionForVersion());
            BitArray headerAndData;
            Encoder::appendModeInfo(*code.mode(), headerAndData);
            Encoder::appendLengthInfo(static_cast<int>(text.size()), version, *code.mode(), headerAndData);
            // Every text here is ASCII, so ISO-8859-1 gives the same bytes as the encoder, and
            // `text.size()` is the character count.
            Encoder::appendBytes(text, *code.mode(), headerAndData, "ISO-8859-1");
            const auto& blocks = version.getECBlocksForLevel(ErrorCorrectionLevel::Q);
            const int dataBytes = version.TotalCodewords() - blocks.TotalECCodewords();
            Encoder::terminateBits(dataBytes, headerAndData);
            const BitArray final =
                Encoder::interleaveWithECBytes(headerAndData, version.TotalCodewords(), dataBytes, blocks.NumBlocks());
            MatrixUtil::buildMatrix(final, ErrorCorrectionLevel::Q, version, mask, other);
            const int penalty = Encoder::calculateMaskPenalty(other);
            // The chosen mask must reproduce the symbol. Lower-numbered masks must cost strictly
            // more, and higher ones no less, so a tie goes to the lowest mask.
            if (mask == code.MaskPattern())
                EXPECT_TRUE(other == *code.Matrix());
            else if (mask < code.MaskPattern())
                EXPECT_GT(penalty, best) << "mask " << mask;
            else
                EXPECT_GE(penalty, best) << "mask " << mask;
        }
    }
}

TEST(QrEncoderTest, TextForms)
{
    ByteMatrix matrix(3, 2);
    matrix.set(0, 0, 1);
    matrix.set(2, 1, ByteMatrix::EMPTY);
    // Each module prints as a space and its value. EMPTY prints as two spaces, and the untouched
    // modules print as 0.
    EXPECT_EQ(matrix.ToString(), " 1 0 0\n 0 0  \n");

    QRCode code;
    EXPECT_EQ(code.MaskPattern(), -1);
    // A default `QRCode` has mask -1 and prints null for each unset field.
    EXPECT_EQ(code.ToString(), "<<\n mode: null\n ecLevel: null\n version: null\n maskPattern: -1\n matrix: null\n>>\n");
    EXPECT_TRUE(QRCode::isValidMaskPattern(0));
    EXPECT_TRUE(QRCode::isValidMaskPattern(7));
    EXPECT_FALSE(QRCode::isValidMaskPattern(8));
    EXPECT_FALSE(QRCode::isValidMaskPattern(-1));

    const QRCode encoded = Encoder::encode("1", ErrorCorrectionLevel::H);
    // The first 71 characters cover the header and the start of the matrix, which begins with the
    // dark corner of the top-left finder pattern.
    EXPECT_EQ(encoded.ToString().substr(0, 71),
              "<<\n mode: NUMERIC\n ecLevel: H\n version: 1\n maskPattern: " + std::to_string(encoded.MaskPattern()) +
                  "\n matrix:\n 1 1");
}

TEST(QrEncoderTest, AllZeroCodewordsAreNoSymbolButAnEmptyTextIs)
{
    // All-zero codewords pass error correction as they are; a blank patch sampled as a grid gives
    // them, so the decoder must not report them as an empty text. An encoded empty text is padded
    // and still reads.
    for (const auto* level : {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::H}) {
        const Version& version = Version::getVersionForNumber(1);
        for (int mask = 0; mask < 8; ++mask) {
            SCOPED_TRACE(std::string(level->Name()) + " mask " + std::to_string(mask));
            ByteMatrix matrix(version.DimensionForVersion(), version.DimensionForVersion());
            // 8 x 26 zero bits fill every codeword of version 1. They are laid out with each mask,
            // and the decoder must find no symbol in any of them.
            MatrixUtil::buildMatrix(BitArray(8 * version.TotalCodewords()), *level, version, mask, matrix);
            Common::BitMatrix bits = toBitMatrix(matrix);
            EXPECT_FALSE(Decoder().decode(bits).has_value());
        }
        // An empty text still encodes, because pad codewords fill the data, and it decodes back to
        // the empty string at both L and H.
        Common::BitMatrix empty = toBitMatrix(*Encoder::encode("", *level).Matrix());
        const auto result = Decoder().decode(empty);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Text(), "");
    }
}
