// End-to-end reading of RSS-14 and RSS Expanded images through BarcodeReader with every format
// enabled. The images (tests/images/rss14, rssexpanded) are zint symbols with photo-like
// degradations, written by make_images.py from each folder's set.tsv.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(RSSImageTest, RSS14)
{
    // All zeros (clean-03) and 1.7-pixel modules (small-02) are not found; the 4-pixel motion blur
    // merges the narrow spaces.
    runImageSet("rss14", {
                             {"clean", 4, 4},
                             {"truncated", 2, 2},
                             {"stacked", 2, 2},
                             {"rotated", 2, 3},
                             {"upside_down", 1, 1},
                             {"blurred", 1, 1},
                             {"noisy", 2, 2},
                             {"lowcontrast", 1, 2},
                             {"small", 1, 1},
                             {"inverted", 1, 1},
                             {"cluttered", 2, 2},
                             {"perspective", 1, 1},
                             // Busy backgrounds put finder-like runs in front of the symbol.
                             {"busy", 3, 3},
                         });
}

TEST(RSSImageTest, RSSExpanded)
{
    // Stacked symbols need rows of each segment row; with default options only 15 rows are scanned.
    runImageSet("rssexpanded", {
                                   {"clean", 8, 8},
                                   {"stacked", 4, 6},
                                   {"rotated", 1, 3},
                                   {"upside_down", 1, 2},
                                   {"blurred", 2, 2},
                                   {"noisy", 2, 2},
                                   {"lowcontrast", 2, 2},
                                   {"small", 2, 2},
                                   {"inverted", 2, 2},
                                   {"cluttered", 2, 2},
                                   {"perspective", 1, 1},
                               });
}
