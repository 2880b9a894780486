/*
 * Checks the luminance sources and binarizers by comparing exact bytes on tiny hand-built images:
 * the grey of each pixel layout, size and format errors, crop, rotation and inversion, the planar
 * YUV window with its thumbnail and mirroring, the BGRA bitmap source, the global-histogram and
 * hybrid binarizers, and the caching and derived bitmaps of BinaryBitmap. Several images are
 * filled with std::iota, so each grey is also its index and an expected vector shows which source
 * pixel landed where.
 */
#include "barvik/common/BitmapLuminanceSource.h"
#include "barvik/common/GlobalHistogramBinarizer.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/InvertedLuminanceSource.h"
#include "barvik/common/PlanarYUVLuminanceSource.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/core/Exceptions.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace Barvik;
using namespace Barvik::Common;
using Barvik::Test::messageOf;

namespace {

// Wraps one pixel, laid out as `format`, in a 1 x 1 source and returns its converted grey; `pixel`
// must hold that layout's bytes for one pixel.
uint8_t greyOf(std::span<const uint8_t> pixel, BitmapFormat format)
{
    const RGBLuminanceSource source(pixel, 1, 1, format);
    return source.Matrix()[0];
}


} // namespace

TEST(RGBLuminanceSourceTest, EveryLayoutMapsWhiteAndBlack)
{
    // Alpha layouts scale an opaque grey by 255/256, so opaque white reads 254.
    struct Case {
        BitmapFormat format;
        std::vector<uint8_t> white;
        std::vector<uint8_t> black;
        uint8_t whiteGrey;
    };
    const Case cases[] = {
        {BitmapFormat::Gray8, {255}, {0}, 255},
        {BitmapFormat::RGB24, {255, 255, 255}, {0, 0, 0}, 255},
        {BitmapFormat::BGR24, {255, 255, 255}, {0, 0, 0}, 255},
        {BitmapFormat::RGB32, {255, 255, 255, 0}, {0, 0, 0, 0}, 255},
        {BitmapFormat::BGR32, {255, 255, 255, 0}, {0, 0, 0, 0}, 255},
        {BitmapFormat::RGBA32, {255, 255, 255, 255}, {0, 0, 0, 255}, 254},
        {BitmapFormat::BGRA32, {255, 255, 255, 255}, {0, 0, 0, 255}, 254},
        {BitmapFormat::ARGB32, {255, 255, 255, 255}, {255, 0, 0, 0}, 254},
        {BitmapFormat::RGB565, {0xFF, 0xFF}, {0, 0}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        EXPECT_EQ(greyOf(c.white, c.format), c.whiteGrey);
        EXPECT_EQ(greyOf(c.black, c.format), 0);
    }
    // Channel order matters: pure red and pure blue differ.
    const uint8_t red[] = {255, 0, 0};
    // Red carries weight 19562/65536, so 255 red gives 4988310 >> 16 = 76; read as BGR24 the same
    // 255 byte is blue, weight 7424, giving 28.
    EXPECT_EQ(greyOf(red, BitmapFormat::RGB24), (19562 * 255) >> 16);
    EXPECT_EQ(greyOf(red, BitmapFormat::BGR24), (7424 * 255) >> 16);
    // A transparent pixel is near white whatever its colour.
    const uint8_t transparent[] = {0, 0, 0, 0};
    EXPECT_EQ(greyOf(transparent, BitmapFormat::BGRA32), 254);
}

TEST(RGBLuminanceSourceTest, FormatGuessAndErrors)
{
    std::vector<uint8_t> bytes(5 * 4);
    // 20 bytes for 2 x 2 pixels is 5 bytes per pixel, which no layout has, so Unknown cannot be
    // resolved.
    EXPECT_EQ(messageOf([&] { RGBLuminanceSource(bytes, 2, 2, BitmapFormat::Unknown); }),
              "The bitmap format could not be determined. Please specify the correct value.");
    // 12 bytes for 4 pixels is 3 bytes per pixel, which gives RGB24.
    EXPECT_EQ(RGBLuminanceSource::DetermineBitmapFormat(std::vector<uint8_t>(12), 2, 2), BitmapFormat::RGB24);
    EXPECT_EQ(messageOf([&] { RGBLuminanceSource(bytes, 2, 2, static_cast<BitmapFormat>(42)); }),
              "The bitmap format isn't supported.");
    // Impossible or absurd sizes are refused before anything is allocated.
    EXPECT_THROW(RGBLuminanceSource(bytes, 0, 2), ArgumentException);
    EXPECT_THROW(RGBLuminanceSource(bytes, -5, 2), ArgumentException);
    // 1 << 16 squared is 2^32 pixels, beyond the range of int.
    EXPECT_THROW(RGBLuminanceSource(bytes, 1 << 16, 1 << 16), ArgumentException);
    // A short buffer is converted as far as it reaches; the rest stays black.
    const uint8_t two[] = {200, 100};
    RGBLuminanceSource shortSource(two, 2, 2, BitmapFormat::Gray8);
    EXPECT_EQ(std::vector<uint8_t>(shortSource.Matrix().begin(), shortSource.Matrix().end()),
              (std::vector<uint8_t>{200, 100, 0, 0}));
}

TEST(LuminanceSourceTest, CropRotateInvert)
{
    std::vector<uint8_t> greys(6);
    std::iota(greys.begin(), greys.end(), 10); // 3 x 2: 10 11 12 / 13 14 15
    auto source = RGBLuminanceSource::fromLuminances(greys, 3, 2);

    // Counter-clockwise rotation turns the last source column into the first row: column 2 reads
    // 12, 15, then column 1 gives 11, 14 and column 0 gives 10, 13.
    auto rotated = source->rotateCounterClockwise();
    ASSERT_EQ(rotated->Width(), 2);
    ASSERT_EQ(rotated->Height(), 3);
    EXPECT_EQ(std::vector<uint8_t>(rotated->Matrix().begin(), rotated->Matrix().end()),
              (std::vector<uint8_t>{12, 15, 11, 14, 10, 13}));

    // Left 1, top 1, 2 wide, 1 high picks row 1, columns 1 and 2, which hold 14 and 15.
    auto cropped = source->crop(1, 1, 2, 1);
    EXPECT_EQ(std::vector<uint8_t>(cropped->Matrix().begin(), cropped->Matrix().end()), (std::vector<uint8_t>{14, 15}));
    // Left 2 plus width 2 reaches column 4 of a 3-wide image; the 0x7FFFFFFF case below must be
    // refused even though 1 + width overflows int.
    EXPECT_EQ(messageOf([&] { source->crop(2, 0, 2, 1); }), "Crop rectangle does not fit within image data.");
    EXPECT_EQ(messageOf([&] { source->crop(-1, 0, 1, 1); }), "Crop rectangle does not fit within image data.");
    EXPECT_EQ(messageOf([&] { source->crop(1, 0, 0x7FFFFFFF, 1); }), "Crop rectangle does not fit within image data.");
    EXPECT_EQ(messageOf([&] { source->rotateCounterClockwise45(); }),
              "This luminance source does not support rotation by 45 degrees.");

    auto inverted = source->invert();
    std::vector<uint8_t> row;
    // Inversion maps each grey g to 255 - g: 10 becomes 245, and the last pixel 15 becomes 240.
    EXPECT_EQ(inverted->getRow(0, row)[0], 245);
    EXPECT_EQ(inverted->Matrix()[5], 240);
    // Inverting the inverted source gives back the very same shared pointer, not a double wrapper.
    EXPECT_EQ(inverted->invert(), source);
    EXPECT_FALSE(inverted->InversionSupported());
    EXPECT_EQ(messageOf([&] { source->getRow(-1, row); }), "Requested row is outside the image: -1");
}

TEST(PlanarYUVLuminanceSourceTest, WindowMirrorThumbnailAndRotation)
{
    std::vector<uint8_t> frame(8 * 4);
    std::iota(frame.begin(), frame.end(), 0);
    // Left 10 lies past the 8-wide frame.
    EXPECT_EQ(messageOf([&] { PlanarYUVLuminanceSource(frame, 8, 4, 10, 0, 3, 1, false); }),
              "Crop rectangle does not fit within image data.");
    // An 8 x 4 frame needs 32 luminance bytes; only 10 are given.
    EXPECT_THROW(PlanarYUVLuminanceSource(std::span<uint8_t>(frame).first(10), 8, 4, 0, 0, 8, 4, false),
                 ArgumentException);

    // The window starts at left 2, top 1 and is 5 x 3, so its row 0 begins at frame index 1 * 8 +
    // 2 = 10 and it holds 15 greys.
    auto window = std::make_shared<PlanarYUVLuminanceSource>(frame, 8, 4, 2, 1, 5, 3, false);
    std::vector<uint8_t> row;
    EXPECT_EQ(window->getRow(0, row)[0], 10);
    EXPECT_EQ(window->Matrix().size(), 15u);
    // The thumbnail is 2 x 1 for the 5 x 3 window; its pixel 1 is window column 2 of row 0 (frame
    // grey 12), rendered as an opaque ARGB grey.
    EXPECT_EQ(window->ThumbnailWidth(), 2);
    EXPECT_EQ(window->ThumbnailHeight(), 1);
    EXPECT_EQ(window->renderThumbnail()[1], 0xFF000000u | (12u * 0x010101u));

    // Rotation must see the frame's real greys.
    auto rotated = window->rotateCounterClockwise();
    EXPECT_EQ(rotated->Width(), 3);
    // The rotated window's first grey is the window's top-right: frame index 10 + 4 = 14.
    EXPECT_EQ(rotated->Matrix()[0], 14); // top-right of the window
    EXPECT_NE(std::dynamic_pointer_cast<PlanarYUVLuminanceSource>(rotated), nullptr);

    // With mirroring on, row 0 of the 8-wide frame reads 7 down to 0.
    PlanarYUVLuminanceSource mirrored(frame, 8, 4, 0, 0, 8, 4, true);
    EXPECT_EQ(mirrored.getRow(0, row)[0], 7);
    EXPECT_EQ(frame[0], 7); // the caller's frame was mirrored in place
}

TEST(BitmapLuminanceSourceTest, ReadsBGRA)
{
    // BGRA bytes: 0, 0, 255, 255 is blue 0, green 0, red 255, opaque, hence the same 76 as red
    // above.
    Bitmap bitmap{2, 1, {0, 0, 255, 255, 255, 255, 255, 255}}; // red, white
    BitmapLuminanceSource source(bitmap);
    EXPECT_EQ(source.Matrix()[0], (19562 * 255) >> 16);
    EXPECT_EQ(source.Matrix()[1], 255);
    // A 2 x 2 BGRA bitmap needs 16 bytes; 3 must be refused.
    Bitmap truncated{2, 2, {0, 0, 0}};
    EXPECT_THROW(BitmapLuminanceSource{truncated}, ArgumentException);
}

TEST(BinarizerTest, UniformImages)
{
    for (uint8_t grey : {uint8_t{0}, uint8_t{128}, uint8_t{255}}) {
        std::vector<uint8_t> greys(50 * 50, grey);
        auto source = RGBLuminanceSource::fromLuminances(greys, 50, 50);
        // One histogram peak: black greys have no second peak far enough away; lighter greys
        // pair with the empty bucket 0 and threshold to all white.
        GlobalHistogramBinarizer global(source);
        BitArray row;
        if (grey == 0) {
            EXPECT_FALSE(global.getBlackRow(10, row));
            // Without a black point there is no matrix either.
            EXPECT_EQ(global.BlackMatrix(), nullptr);
        } else {
            ASSERT_TRUE(global.getBlackRow(10, row));
            // getNextSet returning Size means no bit in the row is set.
            EXPECT_EQ(row.getNextSet(0), row.Size());
        }

        HybridBinarizer hybrid(source);
        const auto matrix = hybrid.BlackMatrix();
        ASSERT_NE(matrix, nullptr);
        // Only the all-black image has any dark pixel, so only it has an enclosing rectangle.
        EXPECT_EQ(matrix->getEnclosingRectangle().has_value(), grey == 0) << int(grey);
        EXPECT_EQ(hybrid.BlackMatrix(), matrix); // cached
    }
    EXPECT_THROW(HybridBinarizer(nullptr), ArgumentException);
}

TEST(BinarizerTest, RowsAndBlocks)
{
    // Alternating 4-pixel bars on a 45 x 45 image.
    std::vector<uint8_t> greys(45 * 45);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x)
            greys[static_cast<size_t>(y * 45 + x)] = (x / 4) % 2 ? 220 : 30;
    auto source = RGBLuminanceSource::fromLuminances(greys, 45, 45);

    GlobalHistogramBinarizer global(source);
    BitArray row;
    ASSERT_TRUE(global.getBlackRow(3, row));
    EXPECT_FALSE(row.get(0)); // the ends are never set
    // Column 1 lies in the first dark bar, 5 in the first light one, 9 in the second dark one.
    EXPECT_TRUE(row.get(1));
    EXPECT_FALSE(row.get(5));
    EXPECT_TRUE(row.get(9));

    HybridBinarizer hybrid(source);
    const auto matrix = hybrid.BlackMatrix();
    ASSERT_NE(matrix, nullptr);
    for (int x = 0; x < 45; ++x)
        ASSERT_EQ(matrix->get(x, 20), (x / 4) % 2 == 0) << x; // last block column overlaps the fifth

    // Two pixels wide: all clear.
    std::vector<uint8_t> narrow{0, 255, 0, 255};
    GlobalHistogramBinarizer tiny(RGBLuminanceSource::fromLuminances(narrow, 2, 2));
    BitArray tinyRow;
    // The row is only checked when a black point was found; a two-column row has only its ends,
    // which stay clear.
    if (tiny.getBlackRow(0, tinyRow)) {
        EXPECT_FALSE(tinyRow.get(0) || tinyRow.get(1));
    }
}

TEST(BinarizerTest, BlackPointEstimate)
{
    // 32 buckets of 8 greys each, so bucket b starts at grey b << 3.
    std::array<int, 32> buckets{};
    buckets[2] = 100;
    buckets[3] = 100;
    // Buckets 2 and 3 are adjacent, so no second peak lies far enough from the first.
    EXPECT_FALSE(GlobalHistogramBinarizer::estimateBlackPoint(buckets)); // peaks too close
    buckets[28] = 300;
    const auto blackPoint = GlobalHistogramBinarizer::estimateBlackPoint(buckets);
    ASSERT_TRUE(blackPoint);
    // The black point must fall between the dark peak (bucket 3, grey 24) and the light one
    // (bucket 28, grey 224).
    EXPECT_GT(*blackPoint, 3 << 3);
    EXPECT_LT(*blackPoint, 28 << 3);
    // Huge counts must not overflow the scores.
    buckets.fill(0);
    // Two counts near INT_MAX: any score that multiplies a count by a squared distance would
    // overflow int.
    buckets[1] = 2000000000;
    buckets[30] = 2000000000;
    buckets[15] = 10;
    EXPECT_TRUE(GlobalHistogramBinarizer::estimateBlackPoint(buckets));
}

TEST(BinaryBitmapTest, CachesAndDerives)
{
    EXPECT_THROW(BinaryBitmap(nullptr), ArgumentException);
    std::vector<uint8_t> greys(60 * 40, 255);
    // One black pixel in a white image, so the black matrix is not empty.
    greys[0] = 0;
    BinaryBitmap bitmap(std::make_unique<HybridBinarizer>(RGBLuminanceSource::fromLuminances(greys, 60, 40)));
    const auto* matrix = bitmap.BlackMatrix();
    EXPECT_EQ(bitmap.BlackMatrix(), matrix);
    BinaryBitmap rotated = bitmap.rotateCounterClockwise();
    // Rotation swaps the 60 x 40 size to 40 x 60.
    EXPECT_EQ(rotated.Width(), 40);
    EXPECT_EQ(rotated.Height(), 60);
    BinaryBitmap cropped = bitmap.crop(0, 0, 10, 10);
    EXPECT_EQ(cropped.Width(), 10);
    // A cropped bitmap keeps a binarizer of the same type as the original.
    EXPECT_NE(dynamic_cast<const HybridBinarizer*>(&cropped.binarizer()), nullptr);
}
