#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/oned/DiagonalLuminanceSource.h"
#include "barvik/oned/RowRuns.h"
#include "barvik/oned/RunWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;

namespace {

// '#' black, anything else white.
Common::BitArray rowOf(const std::string& pixels)
{
    Common::BitArray row(static_cast<int>(pixels.size()));
    for (size_t x = 0; x < pixels.size(); ++x)
        if (pixels[x] == '#')
            row.set(static_cast<int>(x));
    return row;
}

// Every window the search offers, as (start, end, runs...), with the test accepting the
// `acceptAt`-th (never when negative).
template <typename Walk>
std::vector<std::vector<int>> offeredWindows(const Walk& walk, int rowOffset, bool whiteFirst, size_t size, int acceptAt)
{
    std::vector<int> counters(size);
    std::vector<std::vector<int>> offered;
    const auto found = findRunWindow(walk, rowOffset, whiteFirst, counters, [&](int start, int end) {
        std::vector<int> window{start, end};
        window.insert(window.end(), counters.begin(), counters.end());
        offered.push_back(window);
        return static_cast<int>(offered.size()) - 1 == acceptAt;
    });
    offered.push_back(found ? std::vector<int>{(*found)[0], (*found)[1]} : std::vector<int>{});
    return offered;
}

} // namespace

TEST(RowRunsTest, MeasuresRunsAndFindsThem)
{
    const auto row = rowOf("..###.#....##");
    const RowRuns runs(row);
    ASSERT_EQ(runs.Count(), 6);
    EXPECT_FALSE(runs.IsBlack(0));
    EXPECT_TRUE(runs.IsBlack(1));
    EXPECT_EQ(runs.Start(1), 2);
    EXPECT_EQ(runs.Length(1), 3);
    EXPECT_EQ(runs.Start(6), 13);
    EXPECT_EQ(runs.RunAt(0), 0);
    EXPECT_EQ(runs.RunAt(4), 1);
    EXPECT_EQ(runs.RunAt(5), 2);
    EXPECT_EQ(runs.RunAt(12), 5);

    const RowRuns black(rowOf("###"));
    EXPECT_EQ(black.Count(), 1);
    EXPECT_TRUE(black.IsBlack(0));
    EXPECT_EQ(RowRuns(Common::BitArray()).Count(), 0);
}

// The start searches moved from the bits to the runs: every window offered, its runs and the
// result must stay the same, from any offset (inside a run, on its first pixel, past the end) and
// either starting colour, whether the test accepts a window or none.
TEST(RowRunsTest, WindowsOverRunsMatchWindowsOverBits)
{
    std::mt19937 random(18);
    for (int trial = 0; trial < 200; ++trial) {
        const int width = 1 + static_cast<int>(random() % 90);
        std::string pixels;
        char colour = random() % 2 ? '#' : '.';
        while (static_cast<int>(pixels.size()) < width) {
            pixels.append(1 + random() % 4, colour);
            colour = colour == '#' ? '.' : '#';
        }
        pixels.resize(static_cast<size_t>(width));
        const auto row = rowOf(pixels);
        const RowRuns runs(row);
        for (const int offset : {0, 1, width / 3, width - 1, width}) {
            for (const bool whiteFirst : {false, true}) {
                for (const size_t size : {2u, 3u, 6u, 9u}) {
                    for (const int acceptAt : {-1, 0, 2}) {
                        SCOPED_TRACE(pixels + " offset " + std::to_string(offset) + " size " + std::to_string(size));
                        EXPECT_EQ(offeredWindows(runs, offset, whiteFirst, size, acceptAt),
                                  offeredWindows(row, offset, whiteFirst, size, acceptAt));
                    }
                }
            }
        }
    }
}

// A grey level linear in x and y is interpolated exactly: each diagonal sample must hold the grey
// of the point it maps back to, and the lines cover the image.
TEST(RowRunsTest, DiagonalRowsSampleTheLinesTheyMapTo)
{
    constexpr int width = 40;
    constexpr int height = 30;
    std::vector<uint8_t> greys;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            greys.push_back(static_cast<uint8_t>(x + 2 * y + 10));
    const auto source = Common::RGBLuminanceSource::fromLuminances(std::span<const uint8_t>(greys), width, height);
    for (const float degrees : {45.0f, -45.0f, 22.5f, -67.5f}) {
        SCOPED_TRACE(degrees);
        const DiagonalLuminanceSource diagonal(source, degrees);
        if (std::abs(degrees) == 45.0f) {
            EXPECT_EQ(diagonal.Width(), static_cast<int>(std::ceil((width + height - 2) * std::sqrt(0.5))) + 1);
        }
        std::vector<uint8_t> buffer;
        int inside = 0;
        for (int y = 0; y < diagonal.Height(); y += 7) {
            const auto row = diagonal.getRow(y, buffer);
            ASSERT_EQ(static_cast<int>(row.size()), diagonal.Width());
            for (int x = 0; x < diagonal.Width(); ++x) {
                const auto point = diagonal.toOrigin(ResultPoint(static_cast<float>(x), static_cast<float>(y)));
                if (point.X() < 0.01f || point.Y() < 0.01f || point.X() > width - 1.01f || point.Y() > height - 1.01f)
                    continue;
                ++inside;
                EXPECT_NEAR(row[static_cast<size_t>(x)], point.X() + 2.0f * point.Y() + 10.0f, 1.0f);
            }
            // The steps along a row are one pixel long, at the angle asked for.
            const auto a = diagonal.toOrigin(ResultPoint(0.0f, static_cast<float>(y)));
            const auto b = diagonal.toOrigin(ResultPoint(1.0f, static_cast<float>(y)));
            EXPECT_NEAR(std::hypot(b.X() - a.X(), b.Y() - a.Y()), 1.0f, 1e-4f);
            EXPECT_NEAR(std::atan2(b.Y() - a.Y(), b.X() - a.X()) * 180.0f / 3.14159265f, degrees, 1e-3f);
        }
        EXPECT_GT(inside, width * height / 10);
        // The whole matrix holds the same rows.
        EXPECT_EQ(diagonal.Matrix().size(), static_cast<size_t>(diagonal.Width() * diagonal.Height()));
    }
}
