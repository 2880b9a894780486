// Data Matrix images made by tests/images/datamatrix/generate.py: zint renders with photo-like
// degradations and dmtxwrite renders of every encodation. Minimums are correct reads per category
// with default options / with try-harder, as calibrated; no image may read as a wrong text.
// Symbols off the image centre, on a grey surround, strongly tilted or among clutter (rotated-05,
// perspective-03..05, small-03, lowcontrast-03..05, cluttered-03..05) are found by their finder
// edges; faint ones need try-harder's second thresholding, and faint ones on a dark surround
// (lowcontrast-06..09) its local thresholding; slim rectangles turned on grey (rect-04..06) its
// ragged-edge pass, which also takes their short finder edge.

#include "ImageIO.h"
#include "ImageSetRunner.h"
#include "TestSupport.h"

#include "barvik/core/BarcodeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Barvik::Test::runImageSet;

TEST(DataMatrixImages, ReadsImageSet)
{
    runImageSet("datamatrix",
                {
                    {"clean", 4, 4},
                    {"sizes", 6, 6},       // 144 x 144 at 3 px per module needs a better corner estimate
                    {"rectangular", 3, 6},
                    {"gs1", 1, 1},
                    {"rotated", 5, 5},
                    {"perspective", 5, 5},
                    {"blurred", 2, 2},
                    {"noisy", 2, 2},
                    {"lowcontrast", 2, 9},
                    {"inverted", 2, 2},
                    {"small", 3, 3},
                    {"cluttered", 5, 5},
                    {"dmtxwrite", 8, 8},
                },
                {.formats = {Barvik::BarcodeFormat::DATA_MATRIX}});
}

// Several symbols on one canvas, each at its own angle: every one comes back, nothing else does.
TEST(DataMatrixImages, ReadsEverySymbolOfAnImage)
{
    struct Case {
        const char* file;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"multi-01.png", {"First of two", "Second symbol 2"}},
        {"multi-02.png", {"Left 1", "Middle two", "Right three 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto image = Barvik::ImageIO::load(Barvik::Test::imagePath(std::string("datamatrix/") + c.file));
        Barvik::BarcodeReader reader;
        reader.setTryHarder(true);
        reader.setPossibleFormats(Barvik::BarcodeFormatList{Barvik::BarcodeFormat::DATA_MATRIX});
        const auto results = reader.DecodeMultiple(image.pixels, image.width, image.height,
                                                   image.channels == 1 ? Barvik::BitmapFormat::Gray8
                                                                       : Barvik::BitmapFormat::RGB24);
        ASSERT_TRUE(results);
        std::vector<std::string> texts;
        for (const Barvik::Result& result : *results)
            texts.push_back(result.Text().value_or(""));
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected = c.texts;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(texts, expected);
    }
}
