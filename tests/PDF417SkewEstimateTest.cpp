// How the PDF417 reader turns a skewed symbol upright. The edge directions come from a histogram of
// gradient directions: the table-driven direction must fall in the bin of the library arctangent
// for every gradient a 3x3 Sobel operator on 8-bit greys can give. The turned image is computed
// four pixels at a time and must equal the per-pixel interpolation.

#include "barvik/pdf417/detector/SkewEstimate.h"

#include "barvik/common/RGBLuminanceSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace Barvik;

TEST(PDF417SkewEstimateTest, GradientBinsMatchLibraryArctangent)
{
    constexpr int MAX_GRADIENT = 4 * 255;
    int differing = 0;
    for (int gy = -MAX_GRADIENT; gy <= MAX_GRADIENT; ++gy)
        for (int gx = -MAX_GRADIENT; gx <= MAX_GRADIENT; ++gx)
            if ((gx != 0 || gy != 0)
                && PDF417::Internal::gradientBin(gx, gy) != PDF417::Internal::gradientBinExact(gx, gy)
                && ++differing <= 5)
                ADD_FAILURE() << gx << "," << gy;
    EXPECT_EQ(differing, 0);
}

TEST(PDF417SkewEstimateTest, GradientBinsOfTheAxesAndDiagonals)
{
    struct Case {
        int gx;
        int gy;
        int bin;
    };
    // A negative angle takes a half turn: straight up is 90, and straight left (180) wraps to 0.
    const Case cases[] = {{5, 0, 0}, {0, 5, 90}, {-5, 0, 0}, {0, -5, 90}, {7, 7, 45}, {-7, 7, 135}, {7, -7, 135},
                          {-7, -7, 45}};
    for (const auto& c : cases)
        EXPECT_EQ(PDF417::Internal::gradientBin(c.gx, c.gy), c.bin) << c.gx << "," << c.gy;
}

// The turned image is computed four pixels at a time; every pixel must be the one the plain
// per-pixel bilinear formula gives, on the border (white outside) and at awkward widths.
TEST(PDF417SkewEstimateTest, TurnedImageMatchesPerPixelInterpolation)
{
    std::mt19937 random(5);
    for (const auto& [width, height] : {std::pair{37, 23}, {64, 64}, {101, 7}}) {
        std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (uint8_t& grey : greys)
            grey = static_cast<uint8_t>(random());
        const auto source = Common::RGBLuminanceSource::fromLuminances(greys, width, height);
        for (const float degrees : {-33.0f, -4.5f, 12.0f, 60.0f}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(degrees));
            const auto turned = PDF417::Internal::rotatedSource(*source, degrees);
            const auto mapping = PDF417::Internal::rotationMapping(*source, degrees);
            ASSERT_EQ(turned->Width(), mapping.rotatedWidth);
            ASSERT_EQ(turned->Height(), mapping.rotatedHeight);
            const std::span<const uint8_t> pixels = turned->Matrix();
            const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
            const float cosA = std::cos(radians);
            const float sinA = std::sin(radians);
            const float maxX = static_cast<float>(width - 1);
            const float maxY = static_cast<float>(height - 1);
            for (int y = 0; y < mapping.rotatedHeight; ++y)
                for (int x = 0; x < mapping.rotatedWidth; ++x) {
                    const float dx = static_cast<float>(x) - static_cast<float>(mapping.rotatedWidth) / 2.0f;
                    const float dy = static_cast<float>(y) - static_cast<float>(mapping.rotatedHeight) / 2.0f;
                    const float sx = cosA * dx - sinA * dy + static_cast<float>(width) / 2.0f;
                    const float sy = sinA * dx + cosA * dy + static_cast<float>(height) / 2.0f;
                    uint8_t expected = 255;
                    if (sx >= 0 && sy >= 0 && sx < maxX && sy < maxY) {
                        const int x0 = static_cast<int>(sx);
                        const int y0 = static_cast<int>(sy);
                        const float fx = sx - static_cast<float>(x0);
                        const float fy = sy - static_cast<float>(y0);
                        const auto at = [&](int px, int py) {
                            return static_cast<float>(greys[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)]);
                        };
                        const float top = at(x0, y0) + fx * (at(x0 + 1, y0) - at(x0, y0));
                        const float bottom = at(x0, y0 + 1) + fx * (at(x0 + 1, y0 + 1) - at(x0, y0 + 1));
                        expected = static_cast<uint8_t>(top + fy * (bottom - top) + 0.5f);
                    }
                    ASSERT_EQ(pixels[static_cast<size_t>(y) * static_cast<size_t>(mapping.rotatedWidth) + static_cast<size_t>(x)],
                              expected)
                        << x << "," << y;
                }
        }
    }
}
