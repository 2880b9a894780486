// The per-pixel local threshold: faint detail on shading, flat areas, the enlarged grid.

#include "barvik/common/LocalThreshold.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cstdint>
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

} // namespace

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
