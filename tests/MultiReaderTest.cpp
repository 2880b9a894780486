#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/MultiFormatReader.h"
#include "barvik/multi/ByQuadrantReader.h"
#include "barvik/multi/GenericMultipleBarcodeReader.h"
#include "barvik/oned/Code39Reader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Barvik;

namespace {

// Draws "*text*" as Code 39 bars (2 and 5 pixels) into a grey image at (left, top).
void drawCode39(std::vector<uint8_t>& greys, int imageWidth, std::string_view text, int left, int top, int height)
{
    const std::string symbol = "*" + std::string(text) + "*";
    int x = left;
    for (char c : symbol) {
        const int pattern = OneD::Code39Reader::CHARACTER_ENCODINGS[OneD::Code39Reader::ALPHABET_STRING.find(c)];
        for (int element = 8; element >= 0; --element) {
            const int width = (pattern >> element) & 1 ? 5 : 2;
            if (element % 2 == 0) // bars are the even elements counted from the left (bit 8 first)
                for (int y = top; y < top + height; ++y)
                    for (int k = 0; k < width; ++k)
                        greys[static_cast<size_t>(y * imageWidth + x + k)] = 0;
            x += width;
        }
        x += 2;
    }
}


// The texts the multiple reader finds with `delegate` on a blank image of the given size.
std::vector<std::string> textsFound(Reader& delegate, int width, int height)
{
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, width, height)));
    Multi::GenericMultipleBarcodeReader reader(delegate);
    std::vector<std::string> texts;
    if (const auto results = reader.decodeMultiple(bitmap, nullptr))
        for (const auto& result : *results)
            texts.push_back(*result.Text());
    return texts;
}

} // namespace

TEST(MultiReaderTest, FindsEverySymbolOnce)
{
    const int width = 400;
    const int height = 300;
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    drawCode39(greys, width, "TOP", 40, 20, 60);
    drawCode39(greys, width, "BOTTOM", 40, 200, 60);

    BarcodeReader reader;
    int events = 0;
    auto token = reader.ResultFound().add([&](BarcodeReader&, const Result&) { ++events; });
    const auto results = reader.DecodeMultiple(greys, width, height, BitmapFormat::Gray8);
    ASSERT_TRUE(results);
    std::vector<std::string> texts;
    for (const auto& result : *results)
        texts.push_back(*result.Text());
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"BOTTOM", "TOP"}));
    EXPECT_EQ(events, 2);
    // Points are in whole-image coordinates.
    for (const auto& result : *results) {
        const float y = result.resultPoints()[0]->Y();
        EXPECT_TRUE(*result.Text() == "TOP" ? y < 100 : y > 180) << *result.Text() << " " << y;
    }

    std::vector<uint8_t> blank(static_cast<size_t>(width * height), 255);
    EXPECT_FALSE(reader.DecodeMultiple(blank, width, height, BitmapFormat::Gray8));
}

TEST(MultiReaderTest, ByQuadrant)
{
    const int width = 400;
    const int height = 300;
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    drawCode39(greys, width, "Q", 230, 180, 60); // bottom-right quadrant
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, width, height)));
    MultiFormatReader delegate;
    Multi::ByQuadrantReader reader(delegate);
    const auto result = reader.decode(bitmap);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "Q");
    EXPECT_LT(result->resultPoints()[0]->X(), 200.0f); // quadrant coordinates
}

namespace {

// Reports a Code 39 symbol across the whole image, then in the strips around it a shorter reading
// along the same row (a fragment of it) and a separate symbol far below it.
class FragmentingReader : public Reader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints*) override
    {
        auto line = [](std::string text, float left, float right, float y) {
            return Result(std::move(text), std::nullopt, ResultPoints{ResultPoint(left, y), ResultPoint(right, y)},
                          BarcodeFormat::CODE_39);
        };
        // The strips are told apart by their sizes: the one below the whole symbol's row, and
        // the one below the fragment's row within it.
        if (image.Width() == 400 && image.Height() == 300)
            return line("WHOLE-SYMBOL", 50, 350, 100);
        if (image.Width() == 400 && image.Height() == 200)
            return line("L5", 200, 340, 30);
        if (image.Width() == 400 && image.Height() == 170)
            return line("FAR", 100, 200, 120);
        return std::nullopt;
    }
};

} // namespace

TEST(MultiReaderTest, FragmentOfAWholeReadingIsNoSymbol)
{
    FragmentingReader delegate;
    const auto texts = textsFound(delegate, 400, 300);
    // "L5" lies along the whole symbol's row 30 pixels below it; "FAR" is 150 pixels below, more
    // than a symbol's height for its length: a symbol of its own.
    EXPECT_EQ(texts, (std::vector<std::string>{"WHOLE-SYMBOL", "FAR"}));
}

namespace {

// A short symbol (100 pixels long) read whole, then in the strip below it a shorter text of its
// characters 60 pixels across (a row through the lower part of the same tall symbol), and in the
// strip below that the same kind of text 160 pixels across: further than the symbol is long.
class TallSymbolReader : public Reader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints*) override
    {
        auto line = [](std::string text, float y) {
            return Result(std::move(text), std::nullopt, ResultPoints{ResultPoint(100, y), ResultPoint(200, y)},
                          BarcodeFormat::MSI);
        };
        if (image.Width() == 400 && image.Height() == 300)
            return line("53330", 100);
        if (image.Width() == 400 && image.Height() == 200)
            return line("533", 60);
        if (image.Width() == 400 && image.Height() == 140)
            return line("5333", 100);
        return std::nullopt;
    }
};

} // namespace

TEST(MultiReaderTest, ShorterTextFurtherAcrossATallSymbolIsNoSymbol)
{
    TallSymbolReader delegate;
    const auto texts = textsFound(delegate, 400, 300);
    EXPECT_EQ(texts, (std::vector<std::string>{"53330", "5333"}));
}

namespace {

// A UPC-E read whole, then in the strip below it a misread of the same length 60 pixels further
// down the same symbol; an RSS-14 reported by both ends of both finder patterns, then a misread
// whose halves come from rows 50 and 100 pixels below; and a separate UPC-E far below the first.
class MisreadingReader : public Reader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints*) override
    {
        auto upce = [](std::string text, float y) {
            return Result(std::move(text), std::nullopt, ResultPoints{ResultPoint(50, y), ResultPoint(190, y)},
                          BarcodeFormat::UPC_E);
        };
        auto rss = [](std::string text, float leftY, float rightY) {
            return Result(std::move(text), std::nullopt,
                          ResultPoints{ResultPoint(220, leftY), ResultPoint(265, leftY), ResultPoint(399, rightY),
                                       ResultPoint(354, rightY)},
                          BarcodeFormat::RSS_14);
        };
        if (image.Width() == 400 && image.Height() == 400)
            return upce("06543217", 60);
        if (image.Width() == 400 && image.Height() == 340)
            return upce("06541617", 60); // 120 in the whole image
        if (image.Width() == 400 && image.Height() == 280)
            return rss("20012345678909", 30, 30); // 150
        if (image.Width() == 400 && image.Height() == 250)
            return rss("20067289681362", 20, 70); // 200 and 250
        if (image.Width() == 400 && image.Height() == 180)
            return upce("01234565", 160); // 380: 320 below the first
        return std::nullopt;
    }
};

} // namespace

TEST(MultiReaderTest, MisreadOfTheSameLengthWithinASymbolIsNoSymbol)
{
    MisreadingReader delegate;
    const auto texts = textsFound(delegate, 400, 400);
    EXPECT_EQ(texts, (std::vector<std::string>{"06543217", "20012345678909", "01234565"}));
}

namespace {

// An RSS-14 read whole (points: both ends of its left finder, then of its right finder), and in the
// strip below it a misread of the same length from rows through the lower part of its bars.
class RssMisreadReader : public Reader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints*) override
    {
        auto halves = [](std::string text, float leftY, float rightY) {
            return Result(std::move(text), std::nullopt,
                          ResultPoints{ResultPoint(100, leftY), ResultPoint(124, leftY), ResultPoint(195.5f, rightY),
                                       ResultPoint(171.5f, rightY)},
                          BarcodeFormat::RSS_14);
        };
        if (image.Width() == 400 && image.Height() == 300)
            return halves("52949203506618", 100, 100);
        if (image.Width() == 400 && image.Height() == 200)
            return halves("52953559113895", 29, 76);
        return std::nullopt;
    }
};

} // namespace

TEST(MultiReaderTest, SameLengthMisreadAlongAnRSSReadingIsNoSymbol)
{
    // The segment of a reading runs between its two points farthest apart: here from the left
    // finder's start to the right finder's end, not along the left finder alone.
    std::vector<uint8_t> greys(400 * 300, 255);
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, 400, 300)));
    RssMisreadReader delegate;
    Multi::GenericMultipleBarcodeReader reader(delegate);
    const auto results = reader.decodeMultiple(bitmap, nullptr);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1u);
    EXPECT_EQ(results->front().Text(), "52949203506618");
}
