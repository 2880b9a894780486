// Codabar, ITF and MSI images made by tests/images/make_images.py from tests/images/<set>/set.tsv.
// Minimums are correct reads per category with default options / with try-harder, set to what
// the readers achieved when they were calibrated (the sets are small); no wrong text is tolerated.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(CodaBarImages, ReadsImageSet)
{
    runImageSet("codabar", {
                               {"clean", 4, 4},
                               {"rotated", 2, 4}, // 90/270 degrees need try-harder
                               {"upside_down", 2, 2},
                               {"lowcontrast", 2, 2},
                               {"noisy", 2, 2},
                               {"inverted", 2, 2},
                               {"small", 1, 2},
                               {"blurred", 1, 1},
                               {"cluttered", 2, 2},
                               {"perspective", 2, 2},
                           });
}

TEST(ITFImages, ReadsImageSet)
{
    runImageSet("itf", {
                           {"clean", 4, 4},
                           {"itf14", 4, 4},
                           {"rotated", 2, 4},
                           {"upside_down", 2, 2},
                           {"lowcontrast", 1, 1},
                           {"noisy", 2, 2},
                           {"inverted", 2, 2},
                           {"small", 2, 2},
                           {"blurred", 1, 1},
                           {"cluttered", 2, 2},
                           {"perspective", 2, 2},
                           // Quiet zones of six to seven modules, narrower than the ten the guards ask for.
                           {"tightqz", 4, 4},
                       });
}

TEST(MSIImages, ReadsImageSet)
{
    // MSI is read only when asked for.
    runImageSet("msi",
                {
                    {"clean", 4, 4},
                    {"rotated", 2, 4},
                    {"upside_down", 2, 2},
                    {"lowcontrast", 2, 2},
                    {"noisy", 2, 2},
                    {"inverted", 2, 2},
                    {"small", 2, 2},
                    {"blurred", 1, 1},
                    {"cluttered", 2, 2},
                    {"perspective", 2, 2},
                    // Blur, perspective and small modules that the guard-measured threshold misreads.
                    {"bitpair", 4, 5},
                },
                {.formats = {Barvik::BarcodeFormat::MSI}});
}
