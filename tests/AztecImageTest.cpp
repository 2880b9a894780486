// Aztec images made by tests/images/make_images.py from tests/images/aztec/set.tsv (zint renders
// with photo-like degradations). Minimums are correct reads per category with default options /
// with try-harder, as the reader achieved them when they were calibrated (it is deterministic).
// No image may give a wrong text.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(AztecImages, ReadsImageSet)
{
    runImageSet("aztec",
                {
                    {"clean", 4, 4},
                    {"layers", 10, 10},     // compact 1-4, full 1, 5, 8, 9, 23 and 27 layers
                    {"content", 8, 8},      // every mode, binary shift, ECI 26
                    {"rotated", 4, 3},      // try-harder's denser row scan centres the -47 degree one a pixel off
                    {"perspective", 4, 6},  // quadrilateral bull's-eye, grid reset from the symbol's outline
                    {"blurred", 2, 4},      // a centre module thinned by blur; the whole-image threshold
                    {"noisy", 3, 3},
                    {"lowcontrast", 1, 5},  // try-harder: the per-pixel local threshold
                    {"small", 1, 5},        // try-harder: thin centre, local threshold, twice finer grid
                    {"inverted", 3, 3},
                    {"mirrored", 2, 2},
                    {"cluttered", 3, 3},
                    {"offcentre", 2, 3},    // found by the bull's-eye row scan
                },
                {.formats = {Barvik::BarcodeFormat::AZTEC}});
}
