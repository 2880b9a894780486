// Aztec images made by tests/images/make_images.py from tests/images/aztec/set.tsv (zint renders
// with photo-like degradations). Minimums are correct reads per category with default options /
// with try-harder, set a little below what the reader achieved when they were calibrated.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(AztecImages, ReadsImageSet)
{
    runImageSet("aztec",
                {
                    {"clean", 4, 4},
                    {"layers", 10, 10},
                    {"content", 8, 8},
                    {"rotated", 4, 4},
                    {"perspective", 3, 3},
                    {"blurred", 3, 3},
                    {"noisy", 3, 3},
                    {"lowcontrast", 3, 3},
                    {"small", 3, 3},
                    {"inverted", 3, 3},
                    {"mirrored", 2, 2},
                    {"cluttered", 3, 3},
                    {"offcentre", 3, 3},
                },
                {.formats = {Barvik::BarcodeFormat::AZTEC}});
}
