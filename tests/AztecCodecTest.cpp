// Aztec at the module level: the high-level encoder's bit streams, symbol choice, the writer's
// errors, and our encoder read back by our decoder for every layer count.

#include "barvik/aztec/AztecWriter.h"
#include "barvik/aztec/SymbolGeometry.h"
#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/aztec/encoder/Encoder.h"
#include "barvik/aztec/encoder/HighLevelEncoder.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

using namespace Barvik;
using namespace Barvik::Aztec::Internal;
using Barvik::Common::BitArray;
using Barvik::Test::messageOf;

namespace {

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

std::string toBinary(const BitArray& bits)
{
    std::string text;
    for (int i = 0; i < bits.Size(); ++i)
        text += bits.get(i) ? '1' : '0';
    return text;
}

BitArray fromBinary(std::string_view binary)
{
    BitArray bits;
    for (const char c : binary) {
        if (c == '0' || c == '1')
            bits.appendBit(c == '1');
    }
    return bits;
}

std::optional<std::string> decodeCode(const AztecCode& code)
{
    const AztecDetectorResult detected(*code.Matrix(), {}, code.isCompact(), code.CodeWords(), code.Layers());
    const auto result = Decoder().decode(detected);
    if (!result)
        return std::nullopt;
    return result->Text();
}

} // namespace

TEST(AztecHighLevelEncoder, EncodesShortestStreams)
{
    struct Case {
        std::string_view text;
        std::string_view bits;
    };
    const std::vector<Case> cases{
        {"A", "00010"},
        {"a", "11100 00010"},
        {"12", "11110 0011 0100"},
        {". ", "00000 00011"},
        {"\"", "00000 00111"},
        {"'", "00000 01100"},
        {"\xC3\xA9", "11111 00010 11000011 10101001"},
        {"Hello, World", "01001 11100 00110 01101 01101 10000 00000 00100 11100 11000 10000 10011 01101 00101"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const std::vector<uint8_t> bytes = bytesOf(c.text);
        EXPECT_EQ(toBinary(HighLevelEncoder(bytes).encode()), toBinary(fromBinary(c.bits)));
    }
}

TEST(AztecHighLevelEncoder, BinaryRunsOfEveryLengthReadBack)
{
    // Runs of 1-31, 32-62 (two runs) and longer (11-bit length) bytes, between text.
    for (const int count : {1, 31, 32, 62, 63, 100, 2078, 2079, 3000}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> text = bytesOf("ab");
        for (int i = 0; i < count; ++i)
            text.push_back(static_cast<uint8_t>(0x80 + i % 100));
        text.push_back('Z');
        const BitArray bits = HighLevelEncoder(text).encode();
        std::string expected;
        for (const uint8_t byte : text)
            Common::appendUtf8(expected, byte);
        EXPECT_EQ(Decoder::highLevelDecode(bits), expected);
    }
}

TEST(AztecHighLevelEncoder, RejectsTextsNoSymbolHolds)
{
    // A megabyte fails at once, before any search (and without deep recursion on teardown).
    const std::vector<uint8_t> huge(1 << 20, 'A');
    EXPECT_EQ(messageOf([&] { HighLevelEncoder(huge).encode(); }), "Data too large for an Aztec code");
    const std::vector<uint8_t> tooLong(HighLevelEncoder::MAX_TEXT_LENGTH + 1, 'A');
    EXPECT_EQ(messageOf([&] { HighLevelEncoder(tooLong).encode(); }), "Data too large for an Aztec code");
    // A dense text near the limit still fits the largest symbol.
    std::vector<uint8_t> densest;
    while (densest.size() < 7000)
        densest.insert(densest.end(), {'.', ' '});
    const AztecCode code = Encoder::encode(densest, 0, 0);
    EXPECT_GE(code.Layers(), 28);
    EXPECT_EQ(decodeCode(code), std::string(densest.begin(), densest.end()));
}

TEST(AztecEncoder, ChoosesTheSmallestSymbol)
{
    struct Case {
        std::string text;
        bool compact;
        int layers;
        int size;
        int codeWords;
    };
    const std::vector<Case> cases{
        {"A", true, 1, 15, 1},
        {"Hello, World", true, 2, 19, 12},
        {std::string(100, 'A'), false, 4, 31, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AztecCode code = Encoder::encode(bytesOf(c.text));
        EXPECT_EQ(code.isCompact(), c.compact);
        EXPECT_EQ(code.Layers(), c.layers);
        EXPECT_EQ(code.Size(), c.size);
        EXPECT_EQ(code.CodeWords(), c.codeWords);
        EXPECT_EQ(decodeCode(code), c.text);
    }
    // "A": one stuffed word 000101 behind two zero bits, then 16 check words; mode message 00 000000.
    const BitArray bits = Encoder::generateCheckWords(Encoder::stuffBits(fromBinary("00010"), 6), 104, 6);
    EXPECT_EQ(toBinary(bits).substr(0, 8), "00000101");
    EXPECT_EQ(toBinary(Encoder::generateModeMessage(true, 1, 1)).substr(0, 8), "00000000");
}

TEST(AztecEncoder, RejectsBadParameters)
{
    const std::vector<uint8_t> text = bytesOf("ABC");
    EXPECT_EQ(messageOf([&] { Encoder::encode(text, 33, 33); }), "Illegal value 33 for layers");
    EXPECT_EQ(messageOf([&] { Encoder::encode(text, 33, -5); }), "Illegal value -5 for layers");
    EXPECT_EQ(messageOf([&] { Encoder::encode(text, 33, INT_MIN); }), "Illegal value -2147483648 for layers");
    EXPECT_EQ(messageOf([&] { Encoder::encode(text, -1, 0); }),
              "The error correction percentage must not be negative");
    // Forty capitals with -100 percent once chose a symbol too small for them.
    const std::vector<uint8_t> forty(40, 'A');
    EXPECT_THROW(Encoder::encode(forty, -100, 0), ArgumentException);
    EXPECT_EQ(messageOf([&] { Encoder::encode(forty, INT_MAX, 0); }), "Data too large for an Aztec code");
    EXPECT_EQ(messageOf([&] { Encoder::encode(forty, 33, -1); }), "Data to large for user specified layer");
    const std::vector<uint8_t> many(600, 'A');
    EXPECT_EQ(messageOf([&] { Encoder::encode(many, 0, -4); }), "Data to large for user specified layer");

    const AztecCode compact4 = Encoder::encode(text, 33, -4);
    EXPECT_TRUE(compact4.isCompact());
    EXPECT_EQ(compact4.Layers(), 4);
    EXPECT_EQ(compact4.Size(), 27);
}

TEST(AztecEncoder, EveryLayerCountReadsBack)
{
    // Also the 27-layer symbol (131 modules), whose size an older formula got wrong.
    const std::vector<std::string> texts{"Aztec 123", "mixed Case, punctuation: !?; and digits 0123456789",
                                         std::string("bytes \x01\x7F\xC3\xA9\xFF end")};
    for (const bool compact : {true, false}) {
        for (int layers = 1; layers <= (compact ? MAX_LAYERS_COMPACT : MAX_LAYERS_FULL); ++layers) {
            for (const std::string& text : texts) {
                SCOPED_TRACE(std::to_string(layers) + (compact ? " compact " : " full ") + text);
                // The longer texts do not fit the smallest symbols (with room for stuffing and checks).
                if (text != texts[0] &&
                    HighLevelEncoder(bytesOf(text)).encode().Size() + 40 > totalBitsInLayers(compact, layers))
                    continue;
                const AztecCode code = Encoder::encode(bytesOf(text), 0, compact ? -layers : layers);
                EXPECT_EQ(code.Size(), matrixSize(compact, layers));
                std::string expected;
                for (const unsigned char c : text)
                    Common::appendUtf8(expected, c);
                EXPECT_EQ(decodeCode(code), expected);
            }
        }
    }
    EXPECT_EQ(matrixSize(false, 27), 131);
    EXPECT_EQ(matrixSize(false, 5), 37);
}

TEST(AztecDecoder, CorrectsErrorsAndRejectsTooManyOrTooSmallMatrices)
{
    const AztecCode code = Encoder::encode(bytesOf("Error correction works"), 50, 0);
    Common::BitMatrix damaged = *code.Matrix();
    for (int i = 0; i < 6; ++i)
        damaged.flip(i, 0);
    EXPECT_EQ(decodeCode(code), "Error correction works");
    const AztecDetectorResult detected(damaged, {}, code.isCompact(), code.CodeWords(), code.Layers());
    const auto result = Decoder().decode(detected);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Text(), "Error correction works");
    EXPECT_FALSE(result->RawBytes());
    EXPECT_FALSE(result->byteSegments());

    // A matrix smaller than the layers need gives no result (and reads nothing outside it).
    const AztecDetectorResult tooSmall(Common::BitMatrix(code.Size() - 2), {}, code.isCompact(), code.CodeWords(),
                                       code.Layers());
    EXPECT_FALSE(Decoder().decode(tooSmall));
    // More data words than the symbol has.
    const AztecDetectorResult tooMany(*code.Matrix(), {}, code.isCompact(), 1000, code.Layers());
    EXPECT_FALSE(Decoder().decode(tooMany));
}

TEST(AztecDecoder, RejectsDataWordsOfAllZerosOrOnes)
{
    // Two 6-bit words (2 layers use GF(64)); parity computed over words that include an all-zero word.
    for (const std::string_view word : {"000000", "111111"}) {
        const BitArray data = fromBinary(std::string("010101") + std::string(word));
        const BitArray withCheckWords = Encoder::generateCheckWords(data, 120, 6);
        EXPECT_FALSE(Decoder::correctBits(withCheckWords, 1, 2)) << word;
    }
    const BitArray stuffed = Encoder::generateCheckWords(fromBinary("000001 111110"), 120, 6);
    const auto unstuffed = Decoder::correctBits(stuffed, 1, 2);
    ASSERT_TRUE(unstuffed);
    EXPECT_EQ(toBinary(*unstuffed), "0000011111");
}

TEST(AztecDecoder, DecodesCharacterModes)
{
    struct Case {
        std::string bits;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"00000 00011 00010", ". A"},                        // punctuation shift returns to upper
        {"11110 0011 1110 00011", "1B"},                     // digit latch, then UL
        {"11110 0011 1111 00011 0100", "1B2"},               // digit US shifts one character
        {"11101 01111 11011", "\x1B\x7F"},                   // mixed ESC and DEL
        {"11101 11110 00010 11111 00011", "\r\nB"},        // mixed PL, punct CR LF, then UL
        {"11111 00000 00000000000 " + std::string(31 * 8, '0'), std::string(31, '\0')}, // 11-bit length
        {"11111 00010 11000011 10101001", "\xC3\x83\xC2\xA9"}, // bytes are code points without an ECI
        {"11111 00011 01000001", "A"},                       // a run that outlasts the data ends the text
        {"00010 0001", "A"},                                 // left-over bits are ignored
        // FLG(2) ECI 26: the bytes are UTF-8.
        {"00000 00000 010 0100 1000 11111 00010 11000011 10101001", "\xC3\xA9"},
        // FNC1 first is a GS1 marker; later it separates fields.
        {"00000 00000 000 00010 00000 00000 000 00011", "A\x1D" "B"},
        {"00000 00000 111", std::nullopt},                   // FLG(7) is reserved
        {"00000 00000 011 1011 1011 1011", std::nullopt},    // ECI 999: no such character set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(Decoder::highLevelDecode(fromBinary(c.bits)), c.text);
    }
}

TEST(AztecWriter, RendersAndValidates)
{
    Aztec::AztecWriter writer;
    const Common::BitMatrix scaled = writer.encode("A", BarcodeFormat::AZTEC, 100, 100);
    EXPECT_EQ(scaled.Width(), 100);
    const auto box = scaled.getEnclosingRectangle();
    ASSERT_TRUE(box);
    // 15 modules at 6 pixels, 5 blank pixels on each side.
    EXPECT_EQ((*box)[0], 5);
    EXPECT_EQ((*box)[2], 89);
    EXPECT_EQ(writer.encode("A", BarcodeFormat::AZTEC, 0, 0).Width(), 15);

    EXPECT_EQ(messageOf([&] { writer.encode("A", BarcodeFormat::QR_CODE, 0, 0); }),
              "Can only encode AZTEC code, but got QR_CODE");
    const EncodeHints latin1{{EncodeHintType::CHARACTER_SET, "ISO-8859-1"}};
    EXPECT_THROW(writer.encode("\xE2\x82\xAC", BarcodeFormat::AZTEC, 0, 0, &latin1), WriterException);
    EXPECT_NE(messageOf([&] { writer.encode("a\xE2\x82\xAC", BarcodeFormat::AZTEC, 0, 0, &latin1); })
                  .find("U+20AC"),
              std::string::npos);
    const EncodeHints layers{{EncodeHintType::AZTEC_LAYERS, INT_MIN}};
    EXPECT_EQ(messageOf([&] { writer.encode("A", BarcodeFormat::AZTEC, 0, 0, &layers); }),
              "Illegal value -2147483648 for layers");
    const EncodeHints full5{{EncodeHintType::AZTEC_LAYERS, 5}, {EncodeHintType::ERROR_CORRECTION, 50}};
    EXPECT_EQ(writer.encode("A", BarcodeFormat::AZTEC, 0, 0, &full5).Width(), 37);
    EXPECT_EQ(messageOf([] { Aztec::AztecWriter::renderResult(AztecCode(), 10, 10); }), "No input code matrix");
}
