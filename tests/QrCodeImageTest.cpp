// QR Code images made by tests/images/qrcode/generate.py (qrencode and zint renders with
// photo-like degradations, plus damaged symbols). Minimums are correct reads per category with
// default options / with try-harder, set a little below what the reader achieved when they were
// calibrated (3 / 4 perspective, 2 / 3 blurred, 3 noisy, 3 inverted, 3 small, 3 cluttered, 3 damaged,
// 1 / 2 lowcontrast).
// Every clean, content, rotated, mirrored, lookalike and flat-contrast image must read.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(QrCodeImages, ReadsImageSet)
{
    runImageSet("qrcode",
                {
                    {"clean", 4, 4},
                    {"versions", 11, 11}, // version 40 at 1.5 px per module is beyond the sampling
                    {"content", 7, 7},
                    {"rotated", 6, 6},
                    {"perspective", 2, 3}, // a strong tilt moves the alignment pattern away from where the
                                           // finder patterns predict it; try-harder looks at other candidates
                    {"blurred", 1, 2},
                    {"noisy", 2, 2},
                    {"inverted", 2, 2},
                    {"mirrored", 3, 3},
                    {"small", 2, 2},
                    {"lowcontrast", 1, 2}, // 30-40 grey levels on a small image defeat the block thresholds;
                                           // try-harder adds a whole-image threshold
                    {"cluttered", 2, 2},
                    {"damaged", 2, 2},
                    {"lookalike", 7, 7},    // data modules confirmed as a finder before the third real one
                    {"flatcontrast", 3, 3}, // uniform grey on grey: the whole-image threshold reads it
                    {"smallphoto", 0, 2},  // 2 px modules, turned and softened: only the try-harder search reads them
                    {"faint", 0, 8},       // 20-60 grey levels under a ramp or glare: try-harder's per-pixel
                                           // local threshold
                    {"steep", 0, 6},       // one side 30-40% shorter than the other: try-harder fits the grid
                                           // to the outlines of the three finder patterns
                },
                {.formats = {Barvik::BarcodeFormat::QR_CODE}});
}
