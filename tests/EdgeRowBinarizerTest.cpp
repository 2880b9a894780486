#include "barvik/oned/EdgeRowBinarizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Barvik;

namespace {

// Grey row of `pattern` ('#' ink, '.' paper, `module` pixels each) with the given paper and ink
// levels, multiplied by a brightness ramp from `rampFrom` to `rampTo`.
std::vector<uint8_t> greyRow(const std::string& pattern, int module, double ink, double paper, double rampFrom,
                             double rampTo)
{
    std::vector<uint8_t> greys;
    const size_t width = pattern.size() * static_cast<size_t>(module);
    for (size_t x = 0; x < width; ++x) {
        const double level = pattern[x / static_cast<size_t>(module)] == '#' ? ink : paper;
        const double ramp = rampFrom + (rampTo - rampFrom) * static_cast<double>(x) / static_cast<double>(width);
        greys.push_back(static_cast<uint8_t>(std::lround(level * ramp)));
    }
    return greys;
}

std::string bars(const Common::BitArray& row, int module)
{
    std::string pattern;
    for (int x = module / 2; x < row.Size(); x += module)
        pattern.push_back(row.get(x) ? '#' : '.');
    return pattern;
}

} // namespace

TEST(EdgeRowBinarizerTest, CutsBarsAtEdgesWhereOneThresholdCannot)
{
    // Paper on the dark end of the ramp is darker than ink on the bright end: no single level
    // separates them, the edges still do.
    const std::string pattern = "..........#.##.###.#..#...##.#.###..#.#..........";
    struct Case {
        int module;
        double ink;
        double paper;
        double rampFrom;
        double rampTo;
    };
    for (const Case& c : {Case{3, 110, 170, 0.7, 1.2}, Case{2, 130, 160, 0.9, 1.1}, Case{4, 20, 230, 1.0, 1.0}}) {
        SCOPED_TRACE(c.module);
        const auto greys = greyRow(pattern, c.module, c.ink, c.paper, c.rampFrom, c.rampTo);
        Common::BitArray row;
        OneD::EdgeRowBinarizer binarizer;
        ASSERT_TRUE(binarizer.binarize(greys, row));
        EXPECT_EQ(bars(row, c.module), pattern);
    }
}

TEST(EdgeRowBinarizerTest, FlatOrFaintRowsHaveNoBars)
{
    Common::BitArray row;
    OneD::EdgeRowBinarizer binarizer;
    EXPECT_FALSE(binarizer.binarize(std::vector<uint8_t>(200, 128), row));
    EXPECT_EQ(row.Size(), 200);
    // Grey steps of 2 levels are noise, not bars.
    EXPECT_FALSE(binarizer.binarize(greyRow("....#.#..##...", 4, 128, 130, 1.0, 1.0), row));
    EXPECT_FALSE(binarizer.binarize(std::vector<uint8_t>{1, 250, 3}, row));
}
