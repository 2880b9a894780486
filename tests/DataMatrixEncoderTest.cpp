/*
 * Tests the Data Matrix encoder side: the high-level encoder's codeword choices per encodation,
 * symbol lookup, ECC200 error correction, module placement and DataMatrixWriter. Many results are
 * checked by a round trip through the decoder. encode calls encodeHighLevel without size limits,
 * and head trims a result so only the leading codewords are compared. roundTrip writes a matrix
 * and decodes it at matrix level, so any disagreement between encoder and decoder shows up as a
 * different text or as nullopt. Failures are checked by their exception message through messageOf.
 */
#include "barvik/core/Dimension.h"
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/DataMatrixWriter.h"
#include "barvik/datamatrix/DatamatrixEncodingOptions.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/encoder/DefaultPlacement.h"
#include "barvik/datamatrix/encoder/ErrorCorrection.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"
#include "barvik/datamatrix/encoder/SymbolInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::Datamatrix;
using namespace Barvik::Datamatrix::Encoder;
using Barvik::Test::messageOf;

namespace {

ByteArray encode(std::string_view text, int defaultEncodation = ASCII,
                 SymbolShapeHint shape = SymbolShapeHint::FORCE_NONE)
{
    return HighLevelEncoder::encodeHighLevel(text, shape, std::nullopt, std::nullopt, defaultEncodation);
}

ByteArray head(const ByteArray& codewords, size_t count)
{
    // min keeps the end iterator inside the array; asking for more codewords than exist returns
    // all of them.
    return ByteArray(codewords.begin(), codewords.begin() + static_cast<std::ptrdiff_t>(std::min(count, codewords.size())));
}

// Writes and reads back at matrix level.
std::optional<std::string> roundTrip(std::string_view text, const EncodeHints* hints = nullptr)
{
    // Width and height 0 leave the matrix at the symbol's own size; the writer test below gets
    // 10x10 for "123456".
    const Common::BitMatrix matrix = DataMatrixWriter().encode(text, BarcodeFormat::DATA_MATRIX, 0, 0, hints);
    const auto result = Internal::Decoder().decode(matrix);
    // A failed decode becomes nullopt, so the comparison with the expected string fails visibly
    // instead of dereferencing an empty result.
    if (!result)
        return std::nullopt;
    return *result->Text();
}

} // namespace

TEST(DataMatrixHighLevelEncoderTest, CodewordsOfTheDocumentedCases)
{
    struct Case {
        const char* text;
        int encodation;
        ByteArray expected;
    };
    // Digit pairs take 130 plus their value (12 gives 142), and ASCII characters take value + 1.
    // After "A", 129 pads the symbol, and the next pad is randomized at position 3: 129 +
    // ((149*3)%253 + 1) = 324, which wraps by 254 to 70. In C40, ABC are 14,15,16: 1600*14 + 40*15
    // + 16 + 1 = 23017 = 89*256 + 233. "ABCDEF" fills a 12x12 symbol's 5 codewords exactly, so no
    // unlatch is written.
    const std::vector<Case> cases{
        {"123456", ASCII, {142, 164, 186}},
        {"A", ASCII, {66, 129, 70}},
        {"ABCDE", ASCII, {66, 67, 68, 69, 70}},
        {"ABCDEF", ASCII, {230, 89, 233, 109, 36}},
        {"ABCD", X12, {238, 89, 233, 254, 69}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(encode(c.text, c.encodation), c.expected) << c.text;

    // Three C40 triples take 7 codewords, and the unlatch makes 8, the data capacity of a 14x14
    // symbol.
    const ByteArray nine = encode("ABCDEFGHI");
    EXPECT_EQ(nine.size(), 8u); // 14 x 14
    EXPECT_EQ(nine.front(), 230);
    EXPECT_EQ(nine.back(), 254);

    // X12 has no lowercase, so after ABC the encoder unlatches and latches Text (239).
    EXPECT_EQ(head(encode("ABCabcdefghij", X12), 5), (ByteArray{238, 89, 233, 254, 239}));
}

TEST(DataMatrixHighLevelEncoderTest, X12EndsWithTheLastCharacterInAscii)
{
    // One latch, five triples for the first 15 characters and '>' in ASCII make 12 codewords.
    // codewords[10] is the last triple codeword, so no unlatch comes before the final ASCII
    // character.
    const ByteArray codewords = encode("ABC*DEF*GHI*JKL>", X12);
    ASSERT_EQ(codewords.size(), 12u); // 16 x 16
    EXPECT_EQ(codewords.back(), '>' + 1);
    EXPECT_NE(codewords[10], 254);
}

TEST(DataMatrixHighLevelEncoderTest, MacroEnvelopeIsOneCodeword)
{
    // Macro 05 header and trailer shrink to codeword 236, followed by A and B as 66 and 67.
    const ByteArray codewords = encode("[)>\x1E" "05\x1D" "AB\x1E\x04");
    EXPECT_EQ(head(codewords, 3), (ByteArray{236, 66, 67}));
}

TEST(DataMatrixHighLevelEncoderTest, TextBeyondAsciiIsMarkedUtf8)
{
    // The UTF-8 bytes of é, each with an upper shift, after the UTF-8 ECI designator.
    EXPECT_EQ(head(encode("\xC3\xA9"), 6), (ByteArray{241, 27, 235, 68, 235, 42}));
    // 241 is the ECI designator, and 27 selects ECI 26. Each byte is upper shift 235 plus byte -
    // 128 + 1: 0xC3 gives 68 and 0xA9 gives 42.
    EXPECT_EQ(roundTrip("\xC3\xA9"), "\xC3\xA9");
    // Invalid UTF-8 is taken as U+FFFD, never a failure.
    EXPECT_EQ(roundTrip("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
}

TEST(DataMatrixHighLevelEncoderTest, Base256LongSegmentHasTwoLengthCodewords)
{
    std::string bytes;
    for (int i = 0; i < 150; ++i)
        bytes += "\xC3\xA9"; // 300 bytes beyond ASCII: Base 256
    const ByteArray codewords = encode(bytes);
    // After the ECI designator and the latch, the two length values 250 and 50, randomized at
    // positions 4 and 5.
    ASSERT_GE(codewords.size(), 6u);
    // After 241 and 27 comes the Base 256 latch.
    EXPECT_EQ(codewords[2], 231);
    // Undoes the 255-state randomization. At position 4, r = (596 % 255) + 1 = 87, so 250 was
    // written as 337 - 256 = 81. The length 300 is stored as 249 + 300/250 = 250, then 300 % 250 =
    // 50.
    const auto unrandomize = [](int value, int position) {
        const int r = ((149 * position) % 255) + 1;
        return value - r < 0 ? value - r + 256 : value - r;
    };
    EXPECT_EQ(unrandomize(codewords[3], 4), 250);
    EXPECT_EQ(unrandomize(codewords[4], 5), 50);
    EXPECT_EQ(roundTrip(bytes), bytes);
}

TEST(DataMatrixHighLevelEncoderTest, ErrorsForWhatCannotBeEncoded)
{
    // Lowercase is outside both X12 and EDIFACT, and the first illegal character is reported.
    EXPECT_EQ(messageOf([] { encode("abc", X12); }), "Illegal character: a (0x61)");
    EXPECT_EQ(messageOf([] { encode("abc\x7F", EDIFACT); }), "Illegal character: a (0x61)");
    // 6 is not one of the encodation constants.
    EXPECT_EQ(messageOf([] { encode("A", 6); }), "Illegal mode: 6");
    // 1600 data codewords exceed the 1558 that the largest symbol holds.
    EXPECT_EQ(messageOf([] { encode(std::string(1600, '\x7F')); }),
              "Can't find a symbol arrangement that matches the message. Data codewords: 1600");
}

// Backing off at the end of a C40 or Text segment must remove exactly the characters it steps
// back over, never step before the segment, and keep every character.
TEST(DataMatrixHighLevelEncoderTest, C40AndTextBackOffKeepsEveryCharacter)
{
    struct Case {
        const char* text;
        int encodation;
    };
    for (const Case& c : std::vector<Case>{{"\xC3\xA0", TEXT},
                                           {"A\xC3\xA0", C40},
                                           {"D\xC3\x81", C40},
                                           {"D\xC3\x81", TEXT},
                                           {"AB\xC3\x81", C40},
                                           {"ab\xC3\xA0x", TEXT},
                                           {"ABCDEF\x01", C40},
                                           {"ABCDE\x7F", C40},
                                           {"abcdefgh\xC3\xA9", TEXT}}) {
        // Forces the encodation under test, so the back-off path at the segment's end is
        // exercised.
        EncodeHints hints{{EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, c.encodation}};
        EXPECT_EQ(roundTrip(c.text, &hints), c.text) << c.text << " in " << c.encodation;
    }
}

TEST(DataMatrixSymbolInfoTest, LookupBySizeShapeAndLimits)
{
    // Lookup picks the smallest symbol whose data capacity holds the codeword count: 3 fits 10x10,
    // 5 needs 12x12.
    EXPECT_EQ(SymbolInfo::lookup(3)->getSymbolWidth(), 10);
    EXPECT_EQ(SymbolInfo::lookup(5)->getSymbolWidth(), 12);
    const auto rect5 = SymbolInfo::lookup(5, SymbolShapeHint::FORCE_RECTANGLE);
    EXPECT_EQ(rect5->getSymbolWidth(), 18);
    EXPECT_EQ(rect5->getSymbolHeight(), 8);
    EXPECT_EQ(SymbolInfo::lookup(6, SymbolShapeHint::FORCE_RECTANGLE)->getSymbolWidth(), 32);
    // A minimum size of 16x16 overrides the smaller fitting symbol.
    EXPECT_EQ(SymbolInfo::lookup(3, SymbolShapeHint::FORCE_NONE, Dimension(16, 16), std::nullopt, true)->getSymbolWidth(),
              16);
    // Four codewords cannot fit a 10x10 maximum. The last argument chooses between throwing (true)
    // and returning empty (false).
    EXPECT_EQ(messageOf([] { SymbolInfo::lookup(4, SymbolShapeHint::FORCE_NONE, std::nullopt, Dimension(10, 10), true); }),
              "Can't find a symbol arrangement that matches the message. Data codewords: 4");
    EXPECT_FALSE(SymbolInfo::lookup(4, SymbolShapeHint::FORCE_NONE, std::nullopt, Dimension(10, 10), false));
    const auto largest = SymbolInfo::lookup(1558);
    // 1558 = 8*156 + 2*155: the first eight blocks take one codeword more than the last two.
    EXPECT_EQ(largest->getInterleavedBlockCount(), 10);
    EXPECT_EQ(largest->getDataLengthForInterleavedBlock(8), 156);
    EXPECT_EQ(largest->getDataLengthForInterleavedBlock(9), 155);
    EXPECT_EQ(SymbolInfo::lookup(204)->getInterleavedBlockCount(), 2);
    EXPECT_EQ(SymbolInfo::lookup(3)->ToString(),
              "Square Symbol: data region 8x8, symbol size 10x10, symbol data size 8x8, codewords 3+5");
}

TEST(DataMatrixErrorCorrectionTest, ChecksAndErrors)
{
    const ByteArray data{142, 164, 186};
    // Three data codewords fill a 10x10 symbol, and five check codewords follow them.
    const ByteArray all = ErrorCorrection::encodeECC200(data, *SymbolInfo::lookup(3));
    EXPECT_EQ(all, (ByteArray{142, 164, 186, 114, 25, 5, 88, 102}));
    // The symbol for 5 data codewords does not accept 3.
    EXPECT_EQ(messageOf([&] { ErrorCorrection::encodeECC200(data, *SymbolInfo::lookup(5)); }),
              "The number of codewords does not match the selected symbol");
    // 6 is not an error correction codeword count the encoder accepts.
    EXPECT_EQ(messageOf([&] { ErrorCorrection::createECCBlock(data, 6); }),
              "Illegal number of error correction codewords specified: 6");
}

TEST(DataMatrixPlacementTest, UnreachedCornerGetsTheFixedPattern)
{
    // All-zero codewords make every dark module in the unreached bottom-right 2x2 corner come from
    // the fixed pattern.
    const ByteArray codewords(12, 0);
    DefaultPlacement placement(codewords, 10, 10);
    placement.place();
    EXPECT_TRUE(placement.getBit(9, 9));
    EXPECT_TRUE(placement.getBit(8, 8));
    EXPECT_FALSE(placement.getBit(8, 9));
    EXPECT_FALSE(placement.getBit(9, 8));
}

TEST(DataMatrixWriterTest, BordersAndArguments)
{
    DataMatrixWriter writer;
    const Common::BitMatrix matrix = writer.encode("123456", BarcodeFormat::DATA_MATRIX, 0, 0);
    ASSERT_EQ(matrix.Width(), 10);
    ASSERT_EQ(matrix.Height(), 10);
    // The finder pattern: solid left and bottom edges, with alternating top and right edges.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(matrix.get(0, i));             // solid left
        EXPECT_TRUE(matrix.get(i, 9));             // solid bottom
        EXPECT_EQ(matrix.get(i, 0), i % 2 == 0);   // dotted top
        EXPECT_EQ(matrix.get(9, i), i % 2 == 1 || i == 9); // dotted right, dark from the first data row
    }
    EXPECT_EQ(messageOf([&] { writer.encode("", BarcodeFormat::DATA_MATRIX, 0, 0); }), "Found empty contents");
    EXPECT_EQ(messageOf([&] { writer.encode("A", BarcodeFormat::QR_CODE, 0, 0); }),
              "Can only encode DATA_MATRIX, but got QR_CODE");
    EXPECT_EQ(messageOf([&] { writer.encode("A", BarcodeFormat::DATA_MATRIX, -1, 5); }),
              "Requested dimensions are too small: -1x5");

    EncodeHints margin{{EncodeHintType::MARGIN, 2}};
    // A margin of 2 on each side widens the 10-module symbol to 14.
    EXPECT_EQ(writer.encode("123456", BarcodeFormat::DATA_MATRIX, 0, 0, &margin).Width(), 14);
}

TEST(DataMatrixWriterTest, OptionsSteerTheSymbol)
{
    DatamatrixEncodingOptions options;
    options.setSymbolShape(SymbolShapeHint::FORCE_RECTANGLE);
    // The minimum 26x12 size and the forced rectangle choose the 12x26 symbol even for five
    // characters.
    options.setMinSize(Dimension(26, 12));
    options.setDefaultEncodation(TEXT);
    const Common::BitMatrix matrix = DataMatrixWriter().encode("hello", BarcodeFormat::DATA_MATRIX, 0, 0, &options.Hints());
    EXPECT_EQ(matrix.Width(), 26);
    EXPECT_EQ(matrix.Height(), 12);
    EXPECT_EQ(*Internal::Decoder().decode(matrix)->Text(), "hello");
    // Clearing the shape leaves no shape set, and no maximum size was ever set.
    options.setSymbolShape(std::nullopt);
    EXPECT_FALSE(options.SymbolShape());
    EXPECT_FALSE(options.MaxSize());
}

TEST(DataMatrixRoundTripTest, EdifactUnlatchNeverFallsInTheLastTwoCodewords)
{
    // Readers take a symbol's last two codewords as ASCII in any mode: an EDIFACT unlatch written
    // there came back as '{' ("\0>REUC-KR\3" in an 8 x 32 symbol, found by fuzzing).
    EXPECT_EQ(roundTrip(std::string("\0>REUC-KR\3", 10), nullptr), std::string("\0>REUC-KR\3", 10));
    for (const SymbolShapeHint shape : {SymbolShapeHint::FORCE_NONE, SymbolShapeHint::FORCE_SQUARE, SymbolShapeHint::FORCE_RECTANGLE}) {
        const EncodeHints hints{{EncodeHintType::DATA_MATRIX_SHAPE, shape}};
        // The prefixes shift where the EDIFACT run starts, and so where its groups of four end
        // relative to the symbol's last two codewords.
        for (const std::string prefix : {"", "\1", "a", "ab", "\1\2\3"})
            for (int groups = 1; groups <= 8; ++groups)
                for (const std::string tail : {"\3", "x", "\3\3", "12"}) {
                    // 4*groups characters, each group of four being whole EDIFACT triplets,
                    // starting with ">R" and followed by a tail that may or may not continue in
                    // EDIFACT.
                    const std::string text = prefix + std::string(static_cast<size_t>(4 * groups), 'E').replace(0, 2, ">R") + tail;
                    EXPECT_EQ(roundTrip(text, &hints), text) << static_cast<int>(shape) << " " << groups;
                }
    }
}

TEST(DataMatrixRoundTripTest, EverySizeAndTextKindAtMatrixLevel)
{
    const std::vector<std::string> kinds{"0123456789", "UPPER CASE 42 ", "lower case text ", "X12*DATA>\r",
                                         "EDIFACT: <PLAIN>?", "Mixed, Text! (ok)", "gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC "};
    for (const SymbolInfo& symbol : SymbolInfo::symbols()) {
        for (const std::string& kind : kinds) {
            // The longest repetition of the kind that still fits this exact size.
            std::string text = kind;
            // Equal minimum and maximum pin the writer to exactly this symbol.
            EncodeHints hints{{EncodeHintType::MIN_SIZE, Dimension(symbol.getSymbolWidth(), symbol.getSymbolHeight())},
                              {EncodeHintType::MAX_SIZE, Dimension(symbol.getSymbolWidth(), symbol.getSymbolHeight())}};
            if (symbol.rectangular)
                hints[EncodeHintType::DATA_MATRIX_SHAPE] = SymbolShapeHint::FORCE_RECTANGLE;
            // The writer throws ArgumentException when the text does not fit the pinned size,
            // which counts here as not fitting.
            const auto fits = [&](const std::string& t) {
                try {
                    DataMatrixWriter().encode(t, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
                    return true;
                } catch (const ArgumentException&) {
                    return false;
                }
            };
            text = kind.substr(0, 1);
            // Appends whole copies of the kind while they still fit, capped at 3000 characters so
            // the largest symbols stop.
            while (text.size() < 3000 && fits(text + kind))
                text += kind;
            if (!fits(text))
                continue; // the kind's first character alone is too long for the smallest symbols
            EXPECT_EQ(roundTrip(text, &hints), text) << symbol.ToString() << " with " << kind;
        }
    }
}
