// The edge directions of a skewed PDF417 symbol come from a histogram of gradient directions; the
// table-driven direction must fall in the bin of the library arctangent for every gradient a 3x3
// Sobel operator on 8-bit greys can give.

#include "barvik/pdf417/detector/SkewEstimate.h"

#include <gtest/gtest.h>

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
