// MaxiCode images made from tests/images/maxicode/set.tsv (zint renders in modes 2-6 with
// photo-like degradations). Default options read through the quick bull's-eye scan (clean symbols
// in any orientation, rings of two pixels or more), try-harder through the search over every row,
// and both fit a slanted symbol's grid again when the first fit fails. Minimums sit a little below
// what was achieved when they were calibrated, except for clean symbols, which are all read.

#include "ImageSetRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(MaxiCodeImages, ReadsImageSet)
{
    runImageSet("maxicode",
                {
                    {"clean", 14, 14},
                    {"rotated", 4, 4},
                    {"perspective", 2, 2},
                    {"blurred", 2, 2},
                    {"noisy", 2, 2},
                    {"lowcontrast", 2, 3},
                    {"inverted", 2, 3},
                    {"small", 1, 2},
                    {"cluttered", 2, 3},
                },
                {.formats = {Barvik::BarcodeFormat::MAXICODE}});
}

// The fast path reads every clean render exactly; it needs the symbol upright and alone (the
// clean-frame images place it on a larger frame).
TEST(MaxiCodeImages, PureBarcodeReadsCleanRenders)
{
    const auto entries = Barvik::Test::readExpectedTsv(Barvik::Test::imagePath("maxicode/expected.tsv"));
    int clean = 0;
    for (const auto& entry : entries) {
        if (entry.category != "clean" || entry.file.starts_with("clean-frame"))
            continue;
        ++clean;
        SCOPED_TRACE(entry.file);
        const auto result = Barvik::Test::decodeFile(Barvik::Test::imagePath("maxicode/" + entry.file),
                                                     {.pureBarcode = true, .formats = {Barvik::BarcodeFormat::MAXICODE}});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), entry.text);
        EXPECT_TRUE(result->resultPoints().empty());
    }
    EXPECT_EQ(clean, 11);
}
