// Guard patterns are followed run by run; runs crossing word boundaries and the right edge of a
// row whose width is not a multiple of 32 must measure as they do pixel by pixel.

#include "barvik/pdf417/detector/Detector.h"

#include <gtest/gtest.h>

#include <array>

using namespace Barvik;

namespace {

// Draws a pattern of bar/space widths (bar first) at `left` on rows top..bottom, `scale` pixels a module.
template <size_t N>
void drawPattern(Common::BitMatrix& matrix, int left, int top, int bottom, const std::array<int, N>& modules, int scale)
{
    int x = left;
    for (size_t i = 0; i < N; ++i) {
        const int width = modules[i] * scale;
        if (i % 2 == 0)
            matrix.setRegion(x, top, width, bottom - top + 1);
        x += width;
    }
}

constexpr std::array<int, 8> START{8, 1, 1, 1, 1, 1, 1, 3};
constexpr std::array<int, 9> STOP{7, 1, 1, 3, 1, 1, 1, 2, 1};

} // namespace

TEST(PDF417DetectorTest, GuardPatternsAcrossWordBoundaries)
{
    struct Case {
        int width;
        int startLeft;
        int stopLeft;
    };
    // The start pattern spans 34 pixels and the stop pattern 36; the stop pattern's last bar
    // touches the right edge in the second case.
    const Case cases[] = {{130, 30, 80}, {97, 1, 61}, {200, 63, 127}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Common::BitMatrix matrix(c.width, 60);
        drawPattern(matrix, c.startLeft, 7, 42, START, 2);
        // The start pattern ends in a space: a bar of the first codeword closes it.
        matrix.setRegion(c.startLeft + 34, 7, 4, 36);
        drawPattern(matrix, c.stopLeft, 7, 42, STOP, 2);
        const auto found = PDF417::Internal::Detector::detect(false, matrix);
        ASSERT_EQ(found.size(), 1u);
        const auto& v = found.front();
        ASSERT_TRUE(v[0] && v[1] && v[2] && v[3] && v[4] && v[5] && v[6] && v[7]);
        // Left end of the start pattern and the first space after it, on the first and last rows.
        EXPECT_EQ(v[0]->X(), static_cast<float>(c.startLeft));
        EXPECT_EQ(v[0]->Y(), 7.0f);
        EXPECT_EQ(v[4]->X(), static_cast<float>(c.startLeft + 34));
        EXPECT_EQ(v[1]->Y(), 42.0f);
        // The stop pattern from its left end to its right end (the last pixel when it meets the edge).
        EXPECT_EQ(v[6]->X(), static_cast<float>(c.stopLeft));
        EXPECT_EQ(v[2]->X(), static_cast<float>(std::min(c.stopLeft + 36, c.width - 1)));
        EXPECT_EQ(v[3]->Y(), 42.0f);
    }
}
