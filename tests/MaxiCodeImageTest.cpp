// MaxiCode images made from tests/images/maxicode/set.tsv (zint renders in modes 2-6 with
// photo-like degradations). Without hints the reader reads nothing (the fast path needs
// PURE_BARCODE, the bull's-eye search TRY_HARDER), so the default pass reads no image. Try-harder
// minimums sit a little below what the finder achieved when they were calibrated.

#include "ImageSetRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(MaxiCodeImages, ReadsImageSet)
{
    runImageSet("maxicode",
                {
                    {"clean", 0, 11},
                    {"rotated", 0, 4},
                    {"perspective", 0, 1},
                    {"blurred", 0, 2},
                    {"noisy", 0, 2},
                    {"lowcontrast", 0, 3},
                    {"inverted", 0, 3},
                    {"small", 0, 1},
                    {"cluttered", 0, 3},
                },
                {.formats = {Barvik::BarcodeFormat::MAXICODE}});
}

// The fast path reads every clean render exactly; it needs the symbol upright and alone.
TEST(MaxiCodeImages, PureBarcodeReadsCleanRenders)
{
    const auto entries = Barvik::Test::readExpectedTsv(Barvik::Test::imagePath("maxicode/expected.tsv"));
    int clean = 0;
    for (const auto& entry : entries) {
        if (entry.category != "clean")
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
