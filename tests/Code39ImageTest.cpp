// Code 39 images made by tests/images/make_images.py from tests/images/code39/set.tsv.
// Minimums are correct reads per category with default options / with try-harder, set about 10%
// below what the reader achieved when they were calibrated; every clean image must read.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(Code39Images, ReadsImageSet)
{
    runImageSet("code39", {
                              {"clean", 5, 5},
                              {"rotated", 2, 5},     // 90/270 degrees need try-harder
                              {"upside_down", 1, 1},
                              {"lowcontrast", 1, 1}, // strongly uneven lighting defeats the row threshold
                              {"noisy", 2, 2},
                              {"inverted", 2, 2},
                              {"small", 2, 2},
                              {"blurred", 1, 2},
                              {"cluttered", 2, 2},
                              {"perspective", 1, 1},
                              {"mirrored", 1, 1},
                              {"checkdigit", 1, 2},
                              {"fullascii", 3, 3},
                          });
}
