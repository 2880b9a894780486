// PDF417 images made by tests/images/pdf417/generate.py (zint renders of PDF417 and compact
// PDF417 with photo-like degradations, plus damaged symbols). Minimums are correct reads per
// category with default options / with try-harder; no image may give a wrong text.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(PDF417Images, ReadsImageSet)
{
    runImageSet("pdf417",
                {
                    {"clean", 3, 3},
                    {"sizes", 5, 5},
                    {"content", 5, 5},
                    {"compact", 3, 3},
                    {"macro", 2, 2},
                    {"rotated", 2, 4}, // beyond a few degrees only the try-harder search along the edge directions
                    {"perspective", 2, 2},
                    {"blurred", 2, 2},
                    {"noisy", 2, 2},
                    {"lowcontrast", 2, 2},
                    {"inverted", 2, 2},
                    {"cluttered", 2, 2},
                    {"damaged", 3, 3},
                },
                {.formats = {Barvik::BarcodeFormat::PDF_417}});
}
