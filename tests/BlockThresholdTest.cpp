// The vectorised block thresholding must give the bits of the portable one, and the negative
// read in place the bits of a thresholded negative copy.

#include "barvik/common/BlockThreshold.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/InvertedLuminanceSource.h"
#include "barvik/common/RGBLuminanceSource.h"

#include "ImageIO.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Barvik;
using namespace Barvik::Common;

namespace {

// Noise, flat patches and hard edges: every branch of the black-point rule gets exercised.
std::vector<uint8_t> mixedFrame(int width, int height, uint32_t seed)
{
    // The first draw picks one of three styles, so the seed decides both the kind of frame and its
    // pixels.
    std::mt19937 random(seed);
    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height));
    const int style = static_cast<int>(random() % 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int grey = 0;
            if (style == 0)
                grey = static_cast<int>(random() & 0xFF);
            else if (style == 1) // low-contrast gradient with a little noise: many flat blocks
                grey = 100 + (x + y) / 16 + static_cast<int>(random() % 9);
            else // bars and dark rectangles
                grey = ((x / 5) % 2 == 0 || (x / 40 + y / 40) % 3 == 0) ? 20 + static_cast<int>(random() % 30)
                                                                         : 200 + static_cast<int>(random() % 40);
            // The index is row-major and built in size_t, and the clamp keeps the narrowing cast
            // from wrapping.
            greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(std::min(grey, 255));
        }
    }
    return greys;
}

std::vector<uint8_t> negative(std::span<const uint8_t> greys)
{
    // Each grey g becomes 255 - g, so 0 and 255 swap.
    std::vector<uint8_t> inverted(greys.size());
    for (size_t i = 0; i < greys.size(); ++i)
        inverted[i] = static_cast<uint8_t>(255 - greys[i]);
    return inverted;
}

void expectSameBits(std::span<const uint8_t> greys, int width, int height)
{
    using BlockThreshold::Implementation;
    // The portable output is the reference, and the Vector build must match it bit for bit.
    const BitMatrix portable = BlockThreshold::binarize(greys, width, height, Implementation::Portable);
    EXPECT_EQ(BlockThreshold::binarize(greys, width, height, Implementation::Vector), portable);

    // With the trailing true, binarize reads the greys as their negative. Both implementations
    // must then equal a portable binarization of an explicit negative copy.
    const std::vector<uint8_t> inverted = negative(greys);
    const BitMatrix invertedCopy = BlockThreshold::binarize(inverted, width, height, Implementation::Portable);
    EXPECT_EQ(BlockThreshold::binarize(greys, width, height, Implementation::Portable, true), invertedCopy);
    EXPECT_EQ(BlockThreshold::binarize(greys, width, height, Implementation::Vector, true), invertedCopy);
}

} // namespace

TEST(BlockThresholdTest, VectorMatchesPortableOnRandomFrames)
{
    // Sizes on and off the block grid, odd ones included: edge blocks overlap their neighbours.
    const std::pair<int, int> sizes[] = {{40, 40}, {41, 47}, {48, 40}, {55, 63}, {64, 64}, {127, 45}, {333, 217}};
    // The seed advances across every size and round, which gives 21 distinct frames, each
    // reproducible from the trace.
    uint32_t seed = 1;
    for (const auto& [width, height] : sizes) {
        for (int round = 0; round < 3; ++round, ++seed) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " seed " + std::to_string(seed));
            expectSameBits(mixedFrame(width, height, seed), width, height);
        }
    }
}

TEST(BlockThresholdTest, VectorMatchesPortableOnTestImages)
{
    for (const char* relative : {"qrcode/cluttered-01.png", "pdf417/blurred-01.png", "ean13/addon2_clutter.jpg"}) {
        SCOPED_TRACE(relative);
        const ImageIO::Image image = ImageIO::load(Barvik::Test::imagePath(relative));
        std::vector<uint8_t> greys = image.pixels;
        // Three-channel images are turned into luminance through RGB24. Other images are taken as
        // greys as they stand.
        if (image.channels == 3) {
            const RGBLuminanceSource source(image.pixels, image.width, image.height, BitmapFormat::RGB24);
            greys.assign(source.Matrix().begin(), source.Matrix().end());
        }
        expectSameBits(greys, image.width, image.height);
    }
}

TEST(BlockThresholdTest, HybridBinarizerReadsNegativeInPlace)
{
    const int width = 120;
    const int height = 90;
    const auto source = RGBLuminanceSource::fromLuminances(mixedFrame(width, height, 7), width, height);
    // One binarizer reads the inverted view of a source, and the other reads a source built from a
    // negative copy of the same greys. Their black matrices must be equal.
    HybridBinarizer throughNegative(source->invert());
    HybridBinarizer ofCopy(RGBLuminanceSource::fromLuminances(negative(source->Matrix()), width, height));
    // Stops the test before a null matrix is dereferenced on the next line.
    ASSERT_NE(throughNegative.BlackMatrix(), nullptr);
    EXPECT_EQ(*throughNegative.BlackMatrix(), *ofCopy.BlackMatrix());
}
