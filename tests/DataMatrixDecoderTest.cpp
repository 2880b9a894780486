#include "barvik/common/BitMatrix.h"
#include "barvik/datamatrix/decoder/BitMatrixParser.h"
#include "barvik/datamatrix/decoder/DataBlock.h"
#include "barvik/datamatrix/decoder/DecodedBitStreamParser.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/decoder/Version.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::Datamatrix::Internal;

namespace {

std::optional<std::string> textOf(std::vector<uint8_t> codewords)
{
    const auto result = DecodedBitStreamParser::decode(codewords);
    if (!result)
        return std::nullopt;
    return *result->Text();
}

// Base 256 codewords are masked with their 1-based position in the data stream.
uint8_t randomize255(int value, int position)
{
    const int r = ((149 * position) % 255) + 1;
    return static_cast<uint8_t>(value + r <= 255 ? value + r : value + r - 256);
}

} // namespace

TEST(DataMatrixVersionTest, TableMatchesSymbolSizes)
{
    const auto& versions = Version::versions();
    ASSERT_EQ(versions.size(), 30u);
    struct Row {
        int number, rows, columns, total;
    };
    for (const Row& row : {Row{1, 10, 10, 8}, Row{10, 32, 32, 98}, Row{15, 52, 52, 288}, Row{16, 64, 64, 392},
                           Row{17, 72, 72, 512}, Row{21, 104, 104, 1152}, Row{22, 120, 120, 1458},
                           Row{23, 132, 132, 1800}, Row{24, 144, 144, 2178}, Row{25, 8, 18, 12}, Row{26, 8, 32, 21},
                           Row{30, 16, 48, 77}}) {
        const Version* version = Version::getVersionForDimensions(row.rows, row.columns);
        ASSERT_NE(version, nullptr) << row.number;
        EXPECT_EQ(version->getVersionNumber(), row.number);
        EXPECT_EQ(version->getTotalCodewords(), row.total) << row.number;
    }
    EXPECT_EQ(Version::getVersionForDimensions(11, 11), nullptr);
    EXPECT_EQ(Version::getVersionForDimensions(10, 12), nullptr);
    EXPECT_EQ(Version::getVersionForDimensions(146, 146), nullptr);
}

TEST(DataMatrixBitMatrixParserTest, EveryVersionYieldsItsCodewordCount)
{
    for (const Version& version : Version::versions()) {
        Common::BitMatrix bits(version.getSymbolSizeColumns(), version.getSymbolSizeRows());
        BitMatrixParser parser(bits);
        ASSERT_EQ(parser.getVersion(), &version);
        const auto codewords = parser.readCodewords();
        ASSERT_TRUE(codewords) << version.ToString();
        EXPECT_EQ(static_cast<int>(codewords->size()), version.getTotalCodewords()) << version.ToString();
    }
}

TEST(DataMatrixBitMatrixParserTest, RejectsMatricesOfNoSymbolSize)
{
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{6, 6}, {9, 9}, {146, 146}, {12, 10}, {11, 12}})
        EXPECT_FALSE(Decoder().decode(Common::BitMatrix(width, height))) << width << "x" << height;
}

TEST(DataMatrixDataBlockTest, LargestSymbolDealsShorterBlocksLast)
{
    const Version& version = *Version::getVersionForDimensions(144, 144);
    std::vector<uint8_t> raw(static_cast<size_t>(version.getTotalCodewords()));
    std::iota(raw.begin(), raw.end(), 0); // wraps, only the positions matter
    const auto blocks = DataBlock::getDataBlocks(raw, version);
    ASSERT_EQ(blocks.size(), 10u);
    EXPECT_EQ(blocks[0].NumDataCodewords(), 156);
    EXPECT_EQ(blocks[9].NumDataCodewords(), 155);
    EXPECT_EQ(blocks[9].Codewords().size(), 155u + 62u);
    // Data codeword 155 (the 156th) goes to blocks 0-7 only; the check codewords start again at block 0.
    EXPECT_EQ(blocks[7].Codewords()[155], static_cast<uint8_t>(155 * 10 + 7));
    EXPECT_EQ(blocks[0].Codewords()[156], static_cast<uint8_t>(155 * 10 + 8));
    EXPECT_EQ(blocks[8].Codewords()[155], static_cast<uint8_t>(155 * 10 + 8 + 8));
}

TEST(DataMatrixBitStreamTest, AsciiSegment)
{
    EXPECT_EQ(textOf({66, 67, 129}), "AB");
    EXPECT_EQ(textOf({130, 139, 229}), "000999");
    EXPECT_EQ(textOf({129, 66}), "");                       // pad first: the rest is not read
    EXPECT_EQ(textOf({66, 254}), "A");                       // unlatch as the last codeword
    EXPECT_FALSE(textOf({66, 254, 66}));                     // ... and nowhere else
    EXPECT_FALSE(textOf({66, 0}));                           // codeword 0
    EXPECT_FALSE(textOf({66, 242}));                         // unused codewords
    EXPECT_EQ(textOf({235, 66}), "\xC3\x81");                // upper shift: U+00C1
    EXPECT_EQ(textOf({232, 50, 51}), "\x1D" "12");           // FNC1 as GS
    EXPECT_EQ(textOf({1, 66}), std::string("\0A", 2));       // NUL is kept
}

TEST(DataMatrixBitStreamTest, MacroHeaderAndTrailerWrapTheText)
{
    // Macro 05, then a C40 segment: the trailer comes after everything.
    EXPECT_EQ(textOf({236, 66, 230, 89, 233, 254, 67}), "[)>\x1E" "05\x1D" "AABCB\x1E\x04");
    EXPECT_EQ(textOf({237, 66}), "[)>\x1E" "06\x1D" "A\x1E\x04");
}

TEST(DataMatrixBitStreamTest, C40AndTextSegments)
{
    EXPECT_EQ(textOf({230, 89, 233}), "ABC");
    EXPECT_EQ(textOf({230, 89, 233, 67}), "ABCB");         // one codeword left: ASCII
    EXPECT_EQ(textOf({230, 89, 233, 254, 67}), "ABCB");    // unlatch
    // Shift 2 value 30 (upper shift), then A: U+00C1; the triple 1, 30, 14.
    const int v = 1600 * 1 + 40 * 30 + 14 + 1;
    EXPECT_EQ(textOf({230, static_cast<uint8_t>(v / 256), static_cast<uint8_t>(v % 256)}), "\xC3\x81");
    // Upper shift on a Shift 3 value in C40 gives a code above 255, kept as that code point.
    const int shift3 = 1600 * 1 + 40 * 30 + 2 + 1; // shift 2, upper shift, shift 3
    const int value = 1600 * 39 + 40 * 3 + 3 + 1;  // 39 (+96 +128 = 263), space, space
    EXPECT_EQ(textOf({230, static_cast<uint8_t>(shift3 / 256), static_cast<uint8_t>(shift3 % 256),
                      static_cast<uint8_t>(value / 256), static_cast<uint8_t>(value % 256)}),
              "\xC4\x87  ");
    EXPECT_EQ(textOf({239, 89, 233}), "abc");
    // A value of 40 or more is no C40 value.
    const int bad = 1600 * 40 + 1;
    EXPECT_FALSE(textOf({230, static_cast<uint8_t>(bad / 256), static_cast<uint8_t>(bad % 256)}));
}

TEST(DataMatrixBitStreamTest, AnsiX12AndEdifactSegments)
{
    const int v = 1600 * 0 + 40 * 1 + 2 + 1; // CR * >
    EXPECT_EQ(textOf({238, static_cast<uint8_t>(v / 256), static_cast<uint8_t>(v % 256)}), "\r*>");
    // EDIFACT values 1 (A), 33 (!), 31 (unlatch), then ASCII B.
    const uint32_t packed = (1u << 18) | (33u << 12) | (31u << 6);
    EXPECT_EQ(textOf({240, static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
                      static_cast<uint8_t>(packed), 67, 68}),
              "A!BC");
}

TEST(DataMatrixBitStreamTest, Base256Segment)
{
    // Length 3, bytes 0x00, 0xE9, 0x41: text holds one character per byte, the bytes a segment.
    std::vector<uint8_t> codewords{231};
    const std::vector<int> values{3, 0x00, 0xE9, 0x41};
    for (size_t i = 0; i < values.size(); ++i)
        codewords.push_back(randomize255(values[i], static_cast<int>(codewords.size()) + 1));
    const auto result = DecodedBitStreamParser::decode(codewords);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), std::string("\0\xC3\xA9" "A", 4));
    ASSERT_TRUE(result->byteSegments());
    EXPECT_EQ(result->byteSegments()->at(0), (ByteArray{0x00, 0xE9, 0x41}));

    // Length 0: to the end of the symbol.
    std::vector<uint8_t> toEnd{231, randomize255(0, 2), randomize255('x', 3), randomize255('y', 4)};
    EXPECT_EQ(textOf(toEnd), "xy");

    // Without Base 256 there are no byte segments at all.
    EXPECT_FALSE(DecodedBitStreamParser::decode(std::vector<uint8_t>{66})->byteSegments());
}

TEST(DataMatrixBitStreamTest, TruncatedSegmentsGiveNoResult)
{
    // A two-codeword length whose second codeword is missing.
    EXPECT_FALSE(textOf({231, randomize255(250, 2)}));
    // A length longer than what is left.
    EXPECT_FALSE(textOf({231, randomize255(5, 2), randomize255('a', 3)}));
    // A C40 pair cut after its first codeword cannot happen in whole codewords, but an X12 one
    // can end the stream: the last single codeword is ASCII.
    EXPECT_EQ(textOf({238, 66}), "A");
}

TEST(DataMatrixBitStreamTest, EciSelectsTheCharacterSetOfTheBytesThatFollow)
{
    // ECI 26 (UTF-8), then the two bytes of é through upper shift.
    EXPECT_EQ(textOf({241, 27, 235, 68, 235, 42}), "\xC3\xA9");
    // ECI 3 (ISO-8859-1) keeps byte values as code points.
    EXPECT_EQ(textOf({241, 4, 235, 106}), "\xC3\xA9");
    // The designator is consumed, not taken for data.
    EXPECT_EQ(textOf({241, 4, 66}), "A");
    // An unknown ECI or one cut short gives no result rather than a wrong text.
    EXPECT_FALSE(textOf({241}));
    EXPECT_FALSE(textOf({241, 128}));
    EXPECT_FALSE(textOf({241, 127, 66}));
}
