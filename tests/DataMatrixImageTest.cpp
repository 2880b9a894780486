// Data Matrix images made by tests/images/datamatrix/generate.py: zint renders with photo-like
// degradations and dmtxwrite renders of every encodation. Minimums are correct reads per category
// with default options / with try-harder, as calibrated; no image may read as a wrong text.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(DataMatrixImages, ReadsImageSet)
{
    runImageSet("datamatrix",
                {
                    {"clean", 4, 4},
                    {"sizes", 6, 6},       // 144 x 144 at 3 px per module needs a better corner estimate
                    {"rectangular", 3, 3},
                    {"gs1", 1, 1},
                    {"rotated", 4, 4},
                    {"perspective", 2, 2},
                    {"blurred", 2, 2},
                    {"noisy", 2, 2},
                    {"lowcontrast", 1, 1},
                    {"inverted", 1, 1},
                    {"small", 1, 1},       // at 1.7 px per module the outline corners miss by a module
                    {"cluttered", 2, 2},
                    {"dmtxwrite", 8, 8},
                },
                {.formats = {Barvik::BarcodeFormat::DATA_MATRIX}});
}
