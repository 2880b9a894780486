// The quick bull's-eye scan that lets default options read MaxiCode: it finds clean bull's-eyes in
// any orientation and stays silent on what merely looks like one in places (an Aztec finder's
// square rings, stripes, speckle), so frames without a symbol cost no grid fit.

#include "ImageIO.h"
#include "TestSupport.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/maxicode/detector/BullseyeFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Barvik;
using Barvik::Maxicode::Internal::BullseyeCandidate;
using Barvik::Maxicode::Internal::BullseyeFinder;

namespace {

std::vector<BullseyeCandidate> quickCandidates(const std::vector<uint8_t>& grey, int width, int height)
{
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        std::make_shared<Common::RGBLuminanceSource>(grey, width, height, BitmapFormat::Gray8)));
    return BullseyeFinder::findQuick(*bitmap.BlackMatrix(), 8);
}

std::vector<BullseyeCandidate> quickCandidates(const std::string& file)
{
    const auto image = ImageIO::load(Test::imagePath(file));
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(std::make_shared<Common::RGBLuminanceSource>(
        image.pixels, image.width, image.height, image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24)));
    return BullseyeFinder::findQuick(*bitmap.BlackMatrix(), 8);
}

// A lighting ramp with Gaussian noise: binarized block by block it turns into speckle.
std::vector<uint8_t> noiseFrame(int width, int height)
{
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    std::vector<uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float value = 120.0f + 80.0f * static_cast<float>(x + y) / static_cast<float>(width + height) + noise(random);
            frame[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    }
    return frame;
}

// Blocks of upright stripes of several pitches: a row through them has the bull's-eye's runs of
// equal width.
std::vector<uint8_t> stripesFrame(int width, int height)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height), 220);
    for (int block = 0; block < 6; ++block) {
        const int pitch = 2 + block;
        const int left = 20 + 100 * block;
        for (int y = 40 + 20 * block; y < 120 + 20 * block; ++y) {
            for (int x = left; x < left + 90; ++x)
                frame[static_cast<size_t>(y * width + x)] = ((x - left) / pitch) % 2 != 0 ? 30 : 220;
        }
    }
    return frame;
}

// Concentric circles drawn as a bull's-eye: light centre, three dark rings of `ring` pixels.
std::vector<uint8_t> bullseyeFrame(int width, int height, float centreX, float centreY, float ring)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height), 230);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float r = std::hypot(static_cast<float>(x) + 0.5f - centreX, static_cast<float>(y) + 0.5f - centreY) / ring;
            // The centre's radius is 0.76 ring widths; dark rings follow every other width.
            const float fromCentre = r - 0.76f;
            if (fromCentre >= 0 && fromCentre < 6 && static_cast<int>(fromCentre) % 2 == 0)
                frame[static_cast<size_t>(y * width + x)] = 25;
        }
    }
    return frame;
}

} // namespace

TEST(MaxiCodeQuickScan, FindsCleanBullseyesInAnyOrientation)
{
    for (const char* file : {"maxicode/clean-01.png", "maxicode/clean-frame-01.png", "maxicode/clean-frame-02.png",
                             "maxicode/clean-frame-03.png", "maxicode/rotated-02.png", "maxicode/rotated-03.png"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(quickCandidates(file).empty());
    }
    // Drawn rings from two to twelve pixels wide, the centre anywhere between pixels; the
    // candidate lands on the centre.
    constexpr int WIDTH = 320;
    constexpr int HEIGHT = 240;
    for (const float ring : {2.0f, 2.6f, 3.5f, 5.0f, 8.0f, 12.0f}) {
        for (const float offset : {0.0f, 0.3f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "ring " << ring << ", offset " << offset);
            const float centreX = 150 + offset;
            const float centreY = 110 + 2 * offset;
            const auto candidates = quickCandidates(bullseyeFrame(WIDTH, HEIGHT, centreX, centreY, ring), WIDTH, HEIGHT);
            EXPECT_EQ(candidates.size(), 1u);
            if (candidates.empty())
                continue;
            EXPECT_NEAR(candidates[0].x, centreX, 1.5f);
            EXPECT_NEAR(candidates[0].y, centreY, 1.5f);
            EXPECT_NEAR(candidates[0].ringWidth, ring, 0.35f * ring);
        }
    }
}

TEST(MaxiCodeQuickScan, StaysSilentWithoutABullseye)
{
    // Other symbologies, Aztec's square rings among them.
    for (const char* file : {"aztec/clean-01.png", "aztec/layers-05.png", "aztec/layers-06.png",
                             "aztec/mirrored-02.png", "qrcode/clean-01.png", "datamatrix/clean-01.png",
                             "pdf417/clean-01.png"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(quickCandidates(file).empty());
    }
    constexpr int WIDTH = 640;
    constexpr int HEIGHT = 480;
    EXPECT_TRUE(quickCandidates(noiseFrame(WIDTH, HEIGHT), WIDTH, HEIGHT).empty());
    EXPECT_TRUE(quickCandidates(stripesFrame(WIDTH, HEIGHT), WIDTH, HEIGHT).empty());
    EXPECT_TRUE(quickCandidates(std::vector<uint8_t>(static_cast<size_t>(WIDTH * HEIGHT), 128), WIDTH, HEIGHT).empty());
}

TEST(MaxiCodeQuickScan, HandlesTinyAndOddSizedImages)
{
    // Widths that end a row mid-word and mid-chunk, and images too small for any bull's-eye.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 1}, {1, 40}, {40, 1}, {33, 7}, {65, 65}, {97, 50}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Common::BitMatrix matrix(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if ((x / 3 + y / 2) % 2 == 0)
                    matrix.set(x, y);
            }
        }
        EXPECT_TRUE(BullseyeFinder::findQuick(matrix, 8).empty());
    }
    // Random pixels at every width up to a few chunks: only the bounds matter here (the sanitizer
    // build watches them).
    std::mt19937 random(11);
    for (int width = 1; width <= 200; width += 3) {
        Common::BitMatrix matrix(width, 23);
        for (int y = 0; y < 23; ++y) {
            for (int x = 0; x < width; ++x) {
                if (random() % 3 == 0)
                    matrix.set(x, y);
            }
        }
        (void)BullseyeFinder::findQuick(matrix, 8);
    }
    // A bull's-eye cut by the right edge of an odd-sized image is not read past the edge.
    constexpr int WIDTH = 101;
    constexpr int HEIGHT = 90;
    EXPECT_TRUE(quickCandidates(bullseyeFrame(WIDTH, HEIGHT, 95, 45, 4), WIDTH, HEIGHT).empty());
    EXPECT_EQ(quickCandidates(bullseyeFrame(WIDTH, HEIGHT, 60, 45, 4), WIDTH, HEIGHT).size(), 1u);
}
