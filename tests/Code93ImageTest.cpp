// Code 93 images with small modules and busy backgrounds (tests/images/code93_hard, made by
// make_images.py from its set.tsv): where single runs round to the wrong module count, or text in
// front of the symbol looks like a start character; also noise with JPEG and perspective.

#include "ImageSetRunner.h"

#include <gtest/gtest.h>

using Barvik::Test::runImageSet;

TEST(Code93Images, ReadsSmallAndClutteredSymbols)
{
    runImageSet("code93_hard", {
                                   {"small", 4, 4},
                                   {"cluttered", 3, 3},
                                   {"noisy", 2, 2},
                                   {"perspective", 1, 1},
                               });
}
