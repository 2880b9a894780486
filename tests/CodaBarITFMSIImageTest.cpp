// Codabar, ITF and MSI images made by tests/images/make_images.py from tests/images/<set>/set.tsv.
// Minimums are correct reads per category with default options / with try-harder, set a little
// below what the readers achieved when they were calibrated; no wrong text is tolerated.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(CodaBarImages, ReadsImageSet)
{
    runImageSet("codabar", {
                               {"clean", 4, 4},
                               {"rotated", 2, 4}, // 90/270 degrees need try-harder
                               {"upside_down", 2, 2},
                               {"lowcontrast", 0, 0},
                               {"noisy", 0, 0},
                               {"inverted", 0, 0},
                               {"small", 0, 0},
                               {"blurred", 0, 0},
                               {"cluttered", 0, 0},
                               {"perspective", 0, 0},
                           });
}

TEST(ITFImages, ReadsImageSet)
{
    runImageSet("itf", {
                           {"clean", 4, 4},
                           {"itf14", 0, 0},
                           {"rotated", 2, 4},
                           {"upside_down", 2, 2},
                           {"lowcontrast", 0, 0},
                           {"noisy", 0, 0},
                           {"inverted", 0, 0},
                           {"small", 0, 0},
                           {"blurred", 0, 0},
                           {"cluttered", 0, 0},
                           {"perspective", 0, 0},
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
                    {"lowcontrast", 0, 0},
                    {"noisy", 0, 0},
                    {"inverted", 0, 0},
                    {"small", 0, 0},
                    {"blurred", 0, 0},
                    {"cluttered", 0, 0},
                    {"perspective", 0, 0},
                },
                {.formats = {Barvik::BarcodeFormat::MSI}});
}
