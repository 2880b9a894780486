// Run starts of a bit row, found a word at a time, against a walk bit by bit.

#include "barvik/common/RowRuns.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Barvik::Common::BitArray;

TEST(RunStarts, MatchAWalkBitByBitAcrossWordEdges)
{
    std::mt19937 random(3);
    std::vector<int> starts;
    for (const int width : {1, 2, 31, 32, 33, 63, 64, 65, 100}) {
        for (int trial = 0; trial < 20; ++trial) {
            // Long runs in some trials, single pixels in others; a row longer than asked in some.
            const int storage = width + (trial % 3 == 0 ? 40 : 0);
            BitArray row(storage);
            bool bit = random() % 2 == 0;
            for (int x = 0; x < storage; ++x) {
                if (random() % (trial % 2 == 0 ? 2 : 9) == 0)
                    bit = !bit;
                if (bit)
                    row.set(x);
            }
            std::vector<int> expected{0};
            for (int x = 1; x < width; ++x)
                if (row.get(x) != row.get(x - 1))
                    expected.push_back(x);
            expected.push_back(width);
            Barvik::Common::findRunStarts(row, width, starts);
            EXPECT_EQ(starts, expected) << "width " << width << ", trial " << trial;
        }
    }
}
