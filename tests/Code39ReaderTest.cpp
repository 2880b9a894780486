/*
 * Tests Code39Reader on rows drawn from run widths, the shared OneDReader pattern helpers, and
 * whole-image decoding through BarcodeReader. code39Runs lists the white and bar run widths of a
 * symbol framed by '*'. rowFromRuns turns those runs into a BitArray with odd runs black, and
 * imageFromRow repeats that row into a grey image. Row tests call decodeRow directly with hints;
 * image tests check the orientation reported for mirrored and vertical symbols.
 */
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/MultiFormatReader.h"
#include "barvik/oned/Code39Reader.h"
#include "barvik/oned/MultiFormatOneDReader.h"

#include <gtest/gtest.h>

using namespace Barvik;
using namespace Barvik::Common;
using namespace Barvik::OneD;

namespace {

constexpr int NARROW = 2;
constexpr int WIDE = 5;

// Run widths of "*" + data + "*" with a quiet zone, bar first; data characters as the symbol holds them.
std::vector<int> code39Runs(std::string_view data, int quietZone = 20)
{
    std::vector<int> runs{quietZone};
    const std::string symbol = "*" + std::string(data) + "*";
    for (size_t c = 0; c < symbol.size(); ++c) {
        const int pattern = Code39Reader::CHARACTER_ENCODINGS[Code39Reader::ALPHABET_STRING.find(symbol[c])];
        // Nine element bits are read from bit 8 down, 1 meaning wide. Nine elements start and end
        // with a bar, so the narrow gap keeps the runs alternating and the list begins and ends
        // with white.
        for (int element = 8; element >= 0; --element)
            runs.push_back((pattern >> element) & 1 ? WIDE : NARROW);
        if (c + 1 < symbol.size())
            runs.push_back(NARROW); // inter-character gap
    }
    runs.push_back(quietZone);
    return runs;
}

// A row of bits from runs starting with white.
BitArray rowFromRuns(const std::vector<int>& runs)
{
    int size = 0;
    for (int run : runs)
        size += run;
    BitArray row(size);
    int x = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        // Even runs are white and odd runs black: {3, 2, 4, 1, 5} gives a 15-pixel row with pixels
        // 3 to 4 and pixel 9 set.
        if (i % 2 == 1)
            row.setRange(x, x + runs[i]);
        x += runs[i];
    }
    return row;
}

// A grey image whose every row is the given row (black = 0).
std::vector<uint8_t> imageFromRow(const BitArray& row, int height)
{
    std::vector<uint8_t> greys(static_cast<size_t>(row.Size() * height), 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < row.Size(); ++x)
            if (row.get(x))
                greys[static_cast<size_t>(y * row.Size() + x)] = 0;
    return greys;
}

} // namespace

TEST(Code39ReaderTest, DecodesRowsWithModes)
{
    struct Case {
        std::string data;
        bool checkDigit;
        bool extended;
        bool relaxed;
        std::optional<std::string> expected;
    };
    // In extended mode '+B' reads 'b', '/A' reads '!' and '%P' reads '{'. The relaxed hint keeps a
    // trailing shift literally, and a matching check digit is dropped from the text.
    const Case cases[] = {
        {"HELLO-39", false, false, false, "HELLO-39"},
        {"A+B", false, true, false, "Ab"},
        {"A+", false, true, false, std::nullopt}, // shift character last
        {"A+", false, true, true, "A+"},
        {"%U", false, true, false, std::string(1, '\0')}, // NUL stays in the text
        {"/A%P", false, true, false, "!{"},
        {"ABCX", true, false, false, "ABC"}, // 10 + 11 + 12 = 33 -> X
        {"ABC6", true, false, false, std::nullopt},
        {"", false, false, false, std::nullopt}, // start and stop only
        {"X", true, false, false, std::nullopt}, // check digit only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        Code39Reader reader(c.checkDigit, c.extended);
        DecodeHints hints;
        if (c.relaxed)
            hints[DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE] = true;
        const auto result = reader.decodeRow(7, rowFromRuns(code39Runs(c.data)), &hints);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result)
            continue;
        EXPECT_EQ(*result->Text(), *c.expected);
        EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::CODE_39);
        ASSERT_EQ(result->resultPoints().size(), 2u);
        EXPECT_EQ(result->resultPoints()[0]->Y(), 7.0f);
        EXPECT_FALSE(result->ResultMetadata().has_value());
    }
}

TEST(Code39ReaderTest, HintsOverrideConstructorFlags)
{
    const auto row = rowFromRuns(code39Runs("ABCX"));
    Code39Reader reader(true, false);
    // The hint wins over the constructor's check-digit flag, so X stays in the text. With no hints
    // the flag applies and X is taken as the check digit.
    DecodeHints noCheck{{DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, false}};
    EXPECT_EQ(*reader.decodeRow(0, row, &noCheck)->Text(), "ABCX");
    EXPECT_EQ(*reader.decodeRow(0, row, nullptr)->Text(), "ABC");
}

TEST(Code39ReaderTest, NeedsQuietZoneBeforeStart)
{
    Code39Reader reader;
    // Half the start character's width is 2*6+3*5 = 27 / 2: 13 pixels of white needed.
    EXPECT_TRUE(reader.decodeRow(0, rowFromRuns(code39Runs("AB", 14)), nullptr));
    auto runs = code39Runs("AB", 14);
    // Puts a 2-pixel bar and 3 pixels of white in front of the start character, so the white next
    // to it is 3 pixels, under the 13 needed.
    runs.insert(runs.begin() + 1, {2, 3}); // a bar 3 pixels before the start character
    runs[0] = 20;
    EXPECT_FALSE(reader.decodeRow(0, rowFromRuns(runs), nullptr));
}

TEST(Code39ReaderTest, CallbackSeesBothEnds)
{
    std::vector<ResultPoint> points;
    DecodeHints hints{{DecodeHintType::NEED_RESULT_POINT_CALLBACK,
                       ResultPointCallback([&](const std::optional<ResultPoint>& p) { points.push_back(*p); })}};
    Code39Reader reader;
    ASSERT_TRUE(reader.decodeRow(3, rowFromRuns(code39Runs("AB")), &hints));
    ASSERT_EQ(points.size(), 2u);
    // The start point comes first and the end point second, left to right.
    EXPECT_LT(points[0].X(), points[1].X());
}

TEST(OneDReaderTest, PatternMatchVariance)
{
    const int counters[] = {2, 2, 4};
    const int pattern[] = {1, 1, 2};
    // 179 is the per-element variance limit. {2, 2, 4} is {1, 1, 2} at two pixels per module, so
    // there is no variance.
    EXPECT_EQ(OneDReader::patternMatchVariance(counters, pattern, 179), 0);
    const int tooNarrow[] = {1, 1, 1};
    const int wide[] = {2, 2, 2};
    // Three pixels for a six-module pattern is less than a pixel per module; the expected result
    // is the largest int.
    EXPECT_EQ(OneDReader::patternMatchVariance(tooNarrow, wide, 179), 2147483647);
    // A pattern longer than the counters only uses as many elements as there are counters.
    const int sixRuns[] = {2, 2, 2, 2, 2, 2};
    const int sevenElements[] = {1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(OneDReader::patternMatchVariance(sixRuns, sevenElements, 179), 0);
    // Very wide runs do not overflow.
    const int huge[] = {1 << 28, 1 << 28};
    const int even[] = {1, 1};
    EXPECT_EQ(OneDReader::patternMatchVariance(huge, even, 179), 0);
}

TEST(OneDReaderTest, RecordPattern)
{
    const auto row = rowFromRuns({3, 2, 4, 1, 5});
    int counters[3];
    // From pixel 3 the runs are a bar of 2, white of 4 and a bar of 1. A fourth run takes the
    // closing 5 white pixels up to the row end, and a fifth run does not exist. A start at the row
    // end finds nothing.
    ASSERT_TRUE(OneDReader::recordPattern(row, 3, counters));
    EXPECT_EQ(std::vector<int>(counters, counters + 3), (std::vector<int>{2, 4, 1}));
    int four[4];
    ASSERT_TRUE(OneDReader::recordPattern(row, 3, four)); // last run reaches the row end
    EXPECT_EQ(four[3], 5);
    int five[5];
    EXPECT_FALSE(OneDReader::recordPattern(row, 3, five));
    EXPECT_FALSE(OneDReader::recordPattern(row, row.Size(), counters));
    int two[2];
    // Pixel 10 starts its run: the two runs ending at pixel 9 (4 white, then the 1-pixel bar).
    ASSERT_TRUE(OneDReader::recordPatternInReverse(row, 10, two));
    EXPECT_EQ(std::vector<int>(two, two + 2), (std::vector<int>{4, 1}));
}

TEST(OneDReaderTest, MirroredSymbolReadsWithOrientation180)
{
    auto row = rowFromRuns(code39Runs("MIRROR"));
    // The reversed row still decodes, with orientation 180 reported.
    row.reverse();
    const auto greys = imageFromRow(row, 30);
    BarcodeReader reader;
    const auto result = reader.Decode(greys, row.Size(), 30, BitmapFormat::Gray8);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "MIRROR");
    EXPECT_EQ(result->metadataValue<int>(ResultMetadataType::ORIENTATION), 180);
    // Points are mirrored back into the image: the start character is on the right.
    EXPECT_GT(result->resultPoints()[0]->X(), result->resultPoints()[1]->X());
}

TEST(OneDReaderTest, VerticalSymbolNeedsRotation)
{
    const auto row = rowFromRuns(code39Runs("UP"));
    const int width = 30;
    const int height = row.Size();
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    // Image row y is all black where pixel y of the symbol row is set, so the bars lie across the
    // image and no image row crosses them.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (row.get(y))
                greys[static_cast<size_t>(y * width + x)] = 0;
    auto source = RGBLuminanceSource::fromLuminances(greys, width, height);

    BarcodeReader plain;
    // A plain reader finds nothing; try-harder reads it reporting 270, and auto-rotate reports 90.
    EXPECT_FALSE(plain.Decode(source));

    BarcodeReader harder;
    harder.setTryHarder(true);
    const auto result = harder.Decode(source);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->metadataValue<int>(ResultMetadataType::ORIENTATION), 270);
    for (const auto& point : result->resultPoints()) {
        EXPECT_GE(point->X(), 0.0f);
        EXPECT_LT(point->X(), static_cast<float>(width));
        EXPECT_LT(point->Y(), static_cast<float>(height));
    }

    BarcodeReader rotating;
    rotating.setAutoRotate(true);
    const auto turned = rotating.Decode(source);
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->metadataValue<int>(ResultMetadataType::ORIENTATION), 90);
}
