// Guard patterns are followed run by run; runs crossing word boundaries and the right edge of a
// row whose width is not a multiple of 32 must measure as they do pixel by pixel, and the dark
// runs jumped over and the rows read turned must change nothing found.

#include "barvik/pdf417/detector/Detector.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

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

// Runs too short to open a guard pattern are jumped over, a word at a time; decoys of every kind
// before the patterns (short runs, lone long bars, long bars followed by the wrong runs, bars cut
// by a word boundary) must leave the patterns where the run-by-run walk finds them.
TEST(PDF417DetectorTest, GuardPatternsAfterDecoyRuns)
{
    for (const int width : {181, 224, 263}) {
        for (const int shift : {0, 5, 13}) {
            SCOPED_TRACE(std::to_string(width) + "/" + std::to_string(shift));
            Common::BitMatrix matrix(width, 60);
            for (int y = 7; y <= 42; ++y) {
                // Single pixels and pairs, a lone 9-pixel bar, and a 16-pixel bar with spaces of
                // its own width after it.
                for (int x = shift; x < shift + 24; x += 3)
                    matrix.setRegion(x, y, 1 + x % 2, 1);
                matrix.setRegion(shift + 27, y, 9, 1);
                matrix.setRegion(shift + 40, y, 16, 1);
                matrix.setRegion(shift + 72, y, 2, 1);
            }
            const int startLeft = shift + 80;
            const int stopLeft = startLeft + 40;
            drawPattern(matrix, startLeft, 7, 42, START, 2);
            matrix.setRegion(startLeft + 34, 7, 4, 36);
            drawPattern(matrix, stopLeft, 7, 42, STOP, 2);
            const auto found = PDF417::Internal::Detector::detect(false, matrix);
            ASSERT_EQ(found.size(), 1u);
            const auto& v = found.front();
            ASSERT_TRUE(v[0] && v[2] && v[4] && v[6]);
            EXPECT_EQ(v[0]->X(), static_cast<float>(startLeft));
            EXPECT_EQ(v[4]->X(), static_cast<float>(startLeft + 34));
            EXPECT_EQ(v[6]->X(), static_cast<float>(stopLeft));
            EXPECT_EQ(v[2]->X(), static_cast<float>(stopLeft + 36));
        }
    }
}

// A symbol upside down is found by reading the matrix through turned rows; the points must be
// those a search of a turned copy finds, and the result's matrix that copy.
TEST(PDF417DetectorTest, TurnedSearchMatchesTurnedCopy)
{
    for (const int width : {97, 130, 200}) {
        SCOPED_TRACE(width);
        Common::BitMatrix upright(width, 60);
        drawPattern(upright, 1, 7, 42, START, 2);
        upright.setRegion(35, 7, 4, 36);
        drawPattern(upright, width - 40, 7, 42, STOP, 2);
        auto turned = std::make_shared<Common::BitMatrix>(upright);
        turned->rotate180();
        const auto expected = PDF417::Internal::Detector::detect(false, upright);
        ASSERT_EQ(expected.size(), 1u);
        const auto result = PDF417::Internal::Detector::detect(turned, false);
        ASSERT_EQ(result.Points().size(), 1u);
        EXPECT_NE(&result.Bits(), turned.get());
        EXPECT_TRUE(result.Bits() == upright);
        for (size_t i = 0; i < 8; ++i) {
            ASSERT_EQ(result.Points()[0][i].has_value(), expected[0][i].has_value()) << i;
            if (expected[0][i]) {
                EXPECT_TRUE(*result.Points()[0][i] == *expected[0][i]) << i;
            }
        }
    }
}
