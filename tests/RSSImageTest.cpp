// End-to-end reading of RSS-14 and RSS Expanded images through BarcodeReader with every format
// enabled. The images (tests/images/rss14, rssexpanded) are zint symbols with photo-like
// degradations, written by make_images.py from each folder's set.tsv.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(RSSImageTest, RSS14)
{
    // 1.7-pixel modules (small-02) are not found. All zeros (clean-03), the 4-pixel motion blur
    // (blurred-02) and the slack set have one-module spaces a pixel short of the finder test.
    runImageSet("rss14", {
                             {"clean", 5, 5},
                             {"truncated", 2, 2},
                             {"stacked", 2, 2},
                             {"rotated", 2, 3},
                             {"upside_down", 1, 1},
                             {"blurred", 2, 2},
                             {"noisy", 2, 2},
                             {"lowcontrast", 1, 3}, // -03: a misread half seen again and again passed the checksum
                             // Glare over grey on grey: each was a wrong text before the width checks.
                             {"glare", 1, 6},
                             {"small", 1, 1},
                             {"inverted", 1, 1},
                             {"cluttered", 2, 2},
                             {"perspective", 1, 1},
                             // Busy backgrounds put finder-like runs in front of the symbol.
                             {"busy", 3, 3},
                             {"slack", 3, 3},
                         });
}

TEST(RSSImageTest, RSSExpanded)
{
    // Stacked symbols need rows of each segment row. The inverted set holds stacked symbols of one
    // pair a row seen from behind (mirror-01, -02), whose rows read backwards combined into a
    // wrong symbol; the slack set, fractional modules whose one-module spaces lose a pixel.
    runImageSet("rssexpanded", {
                                   {"clean", 9, 9},
                                   {"stacked", 6, 6},
                                   {"rotated", 1, 3},
                                   {"upside_down", 1, 2},
                                   {"blurred", 2, 2},
                                   {"noisy", 2, 2},
                                   {"lowcontrast", 2, 2},
                                   {"small", 2, 2},
                                   {"inverted", 4, 4},
                                   {"cluttered", 2, 2},
                                   {"perspective", 1, 1},
                                   {"slack", 2, 2},
                                   // Turned too far for one row to cross every pair: overlapping rows joined.
                                   {"long", 1, 2},
                               });
}
