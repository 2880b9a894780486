// The per-pixel local threshold: faint detail on shading, flat areas, the enlarged grid.

#include "barvik/common/LocalThreshold.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

using namespace Barvik;
using Barvik::Common::BitMatrix;

namespace {

// A left-to-right shading from 60 to 190 with, where `stripes`, vertical 4-pixel stripes
// `depth` grey levels darker every 8 pixels.
std::shared_ptr<Common::RGBLuminanceSource> shaded(int width, int height, bool stripes, int depth)
{
    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int grey = 60 + 130 * x / (width - 1);
            if (stripes && x % 8 < 4)
                grey -= depth;
            greys[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(grey);
        }
    }
    return Common::RGBLuminanceSource::fromLuminances(greys, width, height);
}

// Dark pixels at least `border` pixels inside the matrix.
int darkInside(const BitMatrix& matrix, int border)
{
    int count = 0;
    for (int y = border; y + border < matrix.Height(); ++y)
        for (int x = border; x + border < matrix.Width(); ++x)
            count += matrix.get(x, y) ? 1 : 0;
    return count;
}

// The rule pixel by pixel, straight from its definition: dark where 16 times the (bilinear,
// when enlarged) grey plus the margin lies below 16 times the mean of the cut window.
BitMatrix referenceThreshold(const std::vector<uint8_t>& greys, int width, int height, int radius, bool enlarged)
{
    const int scale = enlarged ? 2 : 1;
    BitMatrix matrix(width * scale, height * scale);
    const auto grey = [&](int x, int y) {
        return int64_t{greys[static_cast<size_t>(std::clamp(y, 0, height - 1) * width + std::clamp(x, 0, width - 1))]};
    };
    // Out pixel 2s lies between source pixels s - 1 and s at 1:3, 2s + 1 between s and s + 1 at 3:1.
    const auto interpolated = [&](int outX, int outY) {
        if (!enlarged)
            return 16 * grey(outX, outY);
        const int x0 = outX % 2 == 0 ? outX / 2 - 1 : outX / 2;
        const int y0 = outY % 2 == 0 ? outY / 2 - 1 : outY / 2;
        const int64_t wx = outX % 2 == 0 ? 3 : 1;
        const int64_t wy = outY % 2 == 0 ? 3 : 1;
        return (4 - wy) * ((4 - wx) * grey(x0, y0) + wx * grey(x0 + 1, y0)) +
               wy * ((4 - wx) * grey(x0, y0 + 1) + wx * grey(x0 + 1, y0 + 1));
    };
    for (int outY = 0; outY < height * scale; ++outY) {
        for (int outX = 0; outX < width * scale; ++outX) {
            const int x = outX / scale;
            const int y = outY / scale;
            int64_t sum = 0;
            int64_t count = 0;
            for (int wy = std::max(0, y - radius); wy <= std::min(height - 1, y + radius); ++wy)
                for (int wx = std::max(0, x - radius); wx <= std::min(width - 1, x + radius); ++wx, ++count)
                    sum += grey(wx, wy);
            if ((interpolated(outX, outY) + 16 * 3) * count < 16 * sum)
                matrix.set(outX, outY);
        }
    }
    return matrix;
}

} // namespace

TEST(LocalThreshold, MatchesThePixelByPixelRule)
{
    // Sizes around the word width and below the window, noise with faint detail and flat runs.
    struct Case {
        int width;
        int height;
        int radius;
    };
    constexpr Case CASES[] = {{1, 1, 1}, {5, 3, 12}, {31, 9, 3}, {33, 17, 12}, {64, 30, 12}, {70, 41, 5}, {97, 26, 1}};
    std::mt19937 random(7);
    for (const Case& c : CASES) {
        std::vector<uint8_t> greys(static_cast<size_t>(c.width * c.height));
        for (size_t i = 0; i < greys.size(); ++i)
            greys[i] = random() % 4 == 0 ? static_cast<uint8_t>(120 + random() % 12) : static_cast<uint8_t>(random() % 256);
        const auto source = Common::RGBLuminanceSource::fromLuminances(greys, c.width, c.height);
        for (const bool enlarged : {false, true}) {
            const BitMatrix expected = referenceThreshold(greys, c.width, c.height, c.radius, enlarged);
            const BitMatrix actual = enlarged ? Common::thresholdLocallyEnlarged(*source, c.radius)
                                              : Common::thresholdLocally(*source, c.radius);
            EXPECT_TRUE(actual == expected) << c.width << "x" << c.height << " radius " << c.radius << " enlarged " << enlarged;
        }
    }
}

TEST(LocalThreshold, SeparatesFaintStripesOnShading)
{
    const auto source = shaded(96, 40, true, 12);
    for (const bool enlarged : {false, true}) {
        const BitMatrix matrix =
            enlarged ? Common::thresholdLocallyEnlarged(*source, 12) : Common::thresholdLocally(*source, 12);
        const int scale = enlarged ? 2 : 1;
        ASSERT_EQ(matrix.Width(), 96 * scale);
        ASSERT_EQ(matrix.Height(), 40 * scale);
        // Stripe centres dark, gap centres light, across the shading (away from the image border,
        // where the window is cut and shading alone can tip a pixel).
        for (int x = 16; x + 16 < 96; x += 8) {
            EXPECT_TRUE(matrix.get((x + 1) * scale, 20 * scale)) << "stripe at " << x << ", enlarged " << enlarged;
            EXPECT_FALSE(matrix.get((x + 5) * scale, 20 * scale)) << "gap at " << x << ", enlarged " << enlarged;
        }
    }
}

TEST(LocalThreshold, LeavesShadingWithoutDetailLight)
{
    const auto source = shaded(96, 40, false, 0);
    EXPECT_EQ(darkInside(Common::thresholdLocally(*source, 12), 12), 0);
    EXPECT_EQ(darkInside(Common::thresholdLocallyEnlarged(*source, 12), 24), 0);
}

TEST(LocalThreshold, HandlesTinyImagesAndRejectsABadRadius)
{
    const std::vector<uint8_t> one{0};
    const auto pixel = Common::RGBLuminanceSource::fromLuminances(one, 1, 1);
    EXPECT_EQ(Common::thresholdLocally(*pixel, 5).Width(), 1);
    EXPECT_EQ(Common::thresholdLocallyEnlarged(*pixel, 5).Width(), 2);
    EXPECT_THROW(Common::thresholdLocally(*pixel, 0), ArgumentException);
    EXPECT_THROW(Common::thresholdLocallyEnlarged(*pixel, 0), ArgumentException);
}
