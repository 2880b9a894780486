// RSS-14 and RSS Expanded readers row by row: sightings needed, stored rows of stacked symbols,
// reset, and results that the checksum alone does not rule out.

#include "ImageIO.h"
#include "TestSupport.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/oned/rss/RSS14Reader.h"
#include "barvik/oned/rss/RSSUtils.h"
#include "barvik/oned/rss/expanded/RSSExpandedReader.h"
#include "barvik/oned/rss/expanded/RSSExpandedResultMetadata.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD::RSS;

namespace {

// The thresholded rows of a test image, top to bottom.
std::vector<Common::BitArray> imageRows(const std::string& relative)
{
    const auto image = Barvik::ImageIO::load(Barvik::Test::imagePath(relative));
    std::vector<uint8_t> grey(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = image.pixels[i * static_cast<size_t>(image.channels)];
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(grey, image.width, image.height)));
    std::vector<Common::BitArray> rows;
    for (int y = 0; y < image.height; ++y) {
        Common::BitArray row(image.width);
        if (bitmap.getBlackRow(y, row))
            rows.push_back(row);
    }
    return rows;
}

Pair pairOf(int value, int checksumPortion, int finderValue)
{
    return Pair(value, checksumPortion, FinderPattern(finderValue, {0, 1}, 0, 1, 0));
}

} // namespace

TEST(RSSReaderTest, RSS14ResultHasFourteenDigits)
{
    // Symbol value 0: thirteen zeros and check digit 0.
    auto result = RSS14Reader::constructResult(pairOf(0, 0, 0), pairOf(0, 0, 0));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "00000000000000");
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::RSS_14);
    EXPECT_EQ(result->resultPoints().size(), 4u);

    // 950110153000 = 209410 * 4537077 + 858430: (0)950110153000 with check digit 3.
    result = RSS14Reader::constructResult(pairOf(209410, 0, 0), pairOf(858430, 0, 0));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "09501101530003");

    // The largest 13-digit value, and one more: halves of valid characters can add up to 14
    // digits, which no item number has.
    result = RSS14Reader::constructResult(pairOf(2204062, 0, 0), pairOf(993225, 0, 0));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "99999999999997");
    EXPECT_FALSE(RSS14Reader::constructResult(pairOf(2204062, 0, 0), pairOf(993226, 0, 0)));
    EXPECT_FALSE(RSS14Reader::constructResult(pairOf(4537076, 0, 0), pairOf(4537076, 0, 0)));
}

TEST(RSSReaderTest, RSS14Checksum)
{
    // check = (left + 16 * right) mod 79 against 9 * left finder + right finder, skipping 9 and 73.
    EXPECT_TRUE(RSS14Reader::checkChecksum(pairOf(0, 5, 0), pairOf(0, 0, 5)));
    EXPECT_FALSE(RSS14Reader::checkChecksum(pairOf(0, 5, 0), pairOf(0, 0, 6)));
    EXPECT_TRUE(RSS14Reader::checkChecksum(pairOf(0, 9 * 8 + 8 - 2, 8), pairOf(0, 0, 8)));
    EXPECT_TRUE(RSS14Reader::checkChecksum(pairOf(0, 79 + 10, 1), pairOf(0, 0, 2)));
}

TEST(RSSReaderTest, WidthValues)
{
    EXPECT_EQ(RSSUtils::combins(5, 2), 10);
    EXPECT_EQ(RSSUtils::combins(12, 4), 495);
    EXPECT_EQ(RSSUtils::combins(3, 3), 1);
    // The narrowest set of each kind has value 0.
    const int narrowest[] = {1, 1, 1, 1};
    EXPECT_EQ(RSSUtils::getRSSvalue(narrowest, 8, false), 0);

    // A set with an element past the widest takes the value of a counted set with other widths
    // (and so another checksum share): such a reading is no character.
    const int tooWide[] = {1, 1, 1, 5};
    const int counted[] = {1, 1, 2, 4};
    EXPECT_EQ(RSSUtils::getRSSvalue(tooWide, 4, false), RSSUtils::getRSSvalue(counted, 4, false));
    EXPECT_FALSE(RSSUtils::isCountedWidthSet(tooWide, 4, false));
    EXPECT_TRUE(RSSUtils::isCountedWidthSet(counted, 4, false));
    // With noNarrow one element must be one module wide.
    const int noneNarrow[] = {2, 2, 3, 3};
    EXPECT_TRUE(RSSUtils::isCountedWidthSet(noneNarrow, 6, false));
    EXPECT_FALSE(RSSUtils::isCountedWidthSet(noneNarrow, 6, true));
    EXPECT_TRUE(RSSUtils::isCountedWidthSet(counted, 4, true));
}

TEST(RSSReaderTest, RSS14NeedsThreeSightingsOfEachHalf)
{
    const auto rows = imageRows("rss14/clean-01.png");
    const auto& row = rows[rows.size() / 2];
    RSS14Reader reader;
    EXPECT_FALSE(reader.decodeRow(1, row, nullptr));
    EXPECT_FALSE(reader.decodeRow(2, row, nullptr));
    auto result = reader.decodeRow(3, row, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "09501101530003");
    EXPECT_EQ(reader.PossibleLeftPairs().size(), 1u);

    reader.reset();
    EXPECT_TRUE(reader.PossibleLeftPairs().empty());
    EXPECT_TRUE(reader.PossibleRightPairs().empty());
    EXPECT_FALSE(reader.decodeRow(4, row, nullptr));
}

TEST(RSSReaderTest, RSSExpandedSingleRowIsNotStored)
{
    const auto rows = imageRows("rssexpanded/clean-01.png");
    Expanded::RSSExpandedReader reader;
    const auto result = reader.decodeRow(7, rows[rows.size() / 2], nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "(01)09501101530003(3103)001234");
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::RSS_EXPANDED);
    EXPECT_TRUE(reader.Rows().empty());

    const auto metadata = result->metadataValue<std::shared_ptr<const Expanded::RSSExpandedResultMetadata>>(
        ResultMetadataType::RSS_EXPANDED_EXTRA_METADATA);
    ASSERT_TRUE(metadata && *metadata);
    const Expanded::ApplicationIdentifierFields expected{{"01", "09501101530003"}, {"3103", "001234"}};
    EXPECT_EQ((*metadata)->Fields(), expected);
}

TEST(RSSReaderTest, RSSExpandedStackedInEitherRowOrder)
{
    // Two rows of segments; each row is offered as read and mirrored, as the row scan does.
    const auto rows = imageRows("rssexpanded/stacked-01.png");
    const std::string expected = "(01)09501101530003(3103)001234(15)231231(10)ABC123";
    for (const bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
        Expanded::RSSExpandedReader reader;
        std::optional<Result> result;
        for (size_t i = 0; i < rows.size() && !result; ++i) {
            const int y = static_cast<int>(bottomUp ? rows.size() - 1 - i : i);
            Common::BitArray row = rows[static_cast<size_t>(y)];
            result = reader.decodeRow(y, row, nullptr);
            if (!result) {
                row.reverse();
                result = reader.decodeRow(y, row, nullptr);
            }
        }
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), expected);
        EXPECT_FALSE(reader.Rows().empty());
        reader.reset();
        EXPECT_TRUE(reader.Rows().empty());
    }
}

TEST(RSSReaderTest, RSSExpandedRepeatedRowsAreStoredOnce)
{
    const auto rows = imageRows("rssexpanded/stacked-03.png");
    Expanded::RSSExpandedReader reader;
    // The first segment row, read many times: stored once, and never a result on its own.
    for (size_t i = 0; i < rows.size() && reader.Rows().empty(); ++i)
        EXPECT_FALSE(reader.decodeRow(static_cast<int>(i), rows[i], nullptr));
    ASSERT_EQ(reader.Rows().size(), 1u);
    const int stored = reader.Rows()[0].RowNumber;
    for (int repeat = 0; repeat < 40; ++repeat)
        EXPECT_FALSE(reader.decodeRow(stored, rows[static_cast<size_t>(stored)], nullptr));
    EXPECT_EQ(reader.Rows().size(), 1u);
}

TEST(RSSReaderTest, RSSExpandedFinderSequences)
{
    auto pairsOf = [](std::initializer_list<int> finderValues) {
        std::vector<Expanded::ExpandedPair> pairs;
        for (int value : finderValues)
            pairs.push_back({true, {}, DataCharacter{}, FinderPattern(value, {0, 1}, 0, 1, 0)});
        return pairs;
    };
    struct Case {
        std::vector<Expanded::ExpandedPair> pairs;
        bool valid;
        bool complete;
    };
    // Finder values: A = 0, B = 1, C = 2, D = 3, E = 4, F = 5.
    const Case cases[] = {
        {pairsOf({0}), true, false},
        {pairsOf({0, 0}), true, true},                    // A A
        {pairsOf({0, 1, 1}), true, true},                 // A B B
        {pairsOf({0, 0, 1}), true, false},                // begins A A B B ...
        {pairsOf({0, 4, 1, 3, 2}), true, true},           // A E B D C
        {pairsOf({0, 2, 1, 3, 4}), false, false},
        {pairsOf({1, 1}), false, false},
        {pairsOf({0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5}), true, true},
        {pairsOf({0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 5}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs.size());
        EXPECT_EQ(Expanded::RSSExpandedReader::isValidSequence(c.pairs), c.valid);
        EXPECT_EQ(Expanded::RSSExpandedReader::isCompleteSequence(c.pairs), c.complete);
    }
}

TEST(RSSReaderTest, FinderTestWithAPixelOfSlack)
{
    // Elements 2 to 5 of a finder. At about four pixels a module, blur and ink spread take a pixel
    // from a one-module space and the eight-module bar of finder A (or a nine-module element)
    // exceeds ten times its width; the second try allows a pixel on the narrowest run. The ratio
    // of the first two runs to all four is checked either way.
    struct Case {
        std::array<int, 4> counters;
        bool strict;
        bool withSlack;
    };
    const Case cases[] = {
        {{32, 16, 4, 4}, true, true},    // A, 1 8 4 1 1, at 4 px a module
        {{31, 15, 5, 3}, false, true},   // the same with a spread bar and a thinned space
        {{31, 15, 5, 2}, false, false},  // a space of half a module
        {{36, 4, 4, 4}, true, true},     // 9 1 1 1 within 10 x
        {{37, 4, 4, 3}, false, true},
        {{20, 20, 20, 20}, false, false}, // ratio 1/2
        {{0, 0, 0, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.counters));
        EXPECT_EQ(AbstractRSSReader::isFinderPattern(c.counters), c.strict);
        EXPECT_EQ(AbstractRSSReader::isFinderPatternWithSlack(c.counters), c.withSlack);
    }
}

TEST(RSSReaderTest, RSSExpandedStackedRowsReadBackwardsMakeNoSymbol)
{
    // One pair a row: read backwards, every row is a pair of the other parity with its characters
    // swapped. Such rows may not stand in a sequence where a pair of their own parity belongs, so a
    // stacked symbol seen from behind (a label turned half round) yields nothing rather than a
    // combination of reversed rows that passes the checksum by chance.
    const auto rows = imageRows("rssexpanded/slack-01.png");
    Expanded::RSSExpandedReader reader;
    for (size_t i = 0; i < rows.size(); ++i) {
        Common::BitArray row = rows[i];
        row.reverse();
        const auto result = reader.decodeRow(static_cast<int>(i), row, nullptr);
        if (result) {
            EXPECT_EQ(*result->Text(), "(01)06537635502714(15)310619(17)330217");
        }
    }
    // Read the right way round, the same rows make the symbol.
    std::optional<Result> result;
    for (size_t i = 0; i < rows.size() && !result; ++i)
        result = reader.decodeRow(static_cast<int>(i), rows[i], nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "(01)06537635502714(15)310619(17)330217");
}
