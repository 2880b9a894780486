// The detector's second attempts on synthetic images: a bull's-eye whose centre module blur has
// thinned, and the symbol outline that corrects a sampling grid set from the bull's-eye alone.

#include "barvik/aztec/detector/BullsEyeFinder.h"
#include "barvik/aztec/detector/SymbolOutline.h"
#include "barvik/aztec/encoder/Encoder.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace Barvik;
using namespace Barvik::Aztec::Internal;
using Barvik::Common::BitMatrix;
using Barvik::Common::PerspectiveTransform;

namespace {

// Concentric square rings of `module` pixels about (center, center), dark at even ring numbers up
// to 6 (a full-range bull's-eye); the centre module is only `centreWidth` pixels wide.
BitMatrix bullsEye(int size, int center, int module, int centreWidth)
{
    BitMatrix image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int d = std::max(std::abs(x - center), std::abs(y - center));
            const int ring = (d + module / 2) / module;
            const bool dark = ring == 0 ? d < (centreWidth + 1) / 2 : ring % 2 == 0 && ring <= 6;
            if (dark)
                image.set(x, y);
        }
    }
    return image;
}

// The symbol drawn `scale` pixels a module with `margin` pixels around it; with `darkAround` the
// margin beyond one module of quiet zone is dark.
BitMatrix render(const BitMatrix& symbol, int scale, int margin, bool darkAround = false)
{
    const int size = symbol.Width() * scale + 2 * margin;
    BitMatrix image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int mx = (x - margin) / scale - (x < margin ? 1 : 0);
            const int my = (y - margin) / scale - (y < margin ? 1 : 0);
            const bool inside = mx >= 0 && my >= 0 && mx < symbol.Width() && my < symbol.Height();
            const bool quiet = std::max({-mx, -my, mx - symbol.Width() + 1, my - symbol.Height() + 1}) <= 1;
            if (inside ? symbol.get(mx, my) : darkAround && !quiet)
                image.set(x, y);
        }
    }
    return image;
}

BitMatrix encoded(std::string_view text, int layers)
{
    return *Encoder::encode(std::vector<uint8_t>(text.begin(), text.end()), 33, layers).Matrix();
}

} // namespace

TEST(AztecBullsEyeFinder, AcceptsAThinnedCentreOnlyWhenAsked)
{
    const BitMatrix thinned = bullsEye(80, 40, 4, 1);
    EXPECT_TRUE(findBullsEyeCenters(thinned, 1, 24).empty());
    const std::vector<BullsEyeCandidate> found = findBullsEyeCenters(thinned, 1, 24, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].center.X, 40, 1);
    EXPECT_NEAR(found[0].center.Y, 40, 1);
    EXPECT_NEAR(found[0].moduleSize, 4.0f, 0.5f);

    // A full-width centre is found either way.
    EXPECT_EQ(findBullsEyeCenters(bullsEye(80, 40, 4, 4), 1, 24).size(), 1u);
    EXPECT_EQ(findBullsEyeCenters(bullsEye(80, 40, 4, 4), 1, 24, true).size(), 1u);
}

// The row test runs over every other window of runs, in 16-bit integers up to rows of 2340 pixels
// and in 32 bits beyond: a bull's-eye, with a full or a thinned centre, is found at the row's far
// end after an odd or even number of runs, on either side of that width. Only rings 0 to 4 are
// drawn, so that no window but the centred one is made of seven module-wide runs.
TEST(AztecBullsEyeFinder, FindsRingsAfterAnyRunsInRowsOfAnyWidth)
{
    for (const int width : {120, 2340, 2341, 5000}) {
        for (const int module : {1, 3, 5}) { // odd, so that the centre module is a whole module wide
            for (const int stripes : {0, 1, 2, 5}) {
                for (const bool thin : {false, true}) {
                    const int height = 16 * module + 3;
                    const int cx = width - 12 * module;
                    const int cy = height / 2;
                    const int centreHalf = thin ? 0 : module / 2;
                    BitMatrix image(width, height);
                    for (int y = 0; y < height; ++y) {
                        for (int s = 0; s < stripes; ++s)
                            image.set(2 + 2 * s, y);
                        for (int x = cx - 5 * module; x <= cx + 5 * module; ++x) {
                            const int d = std::max(std::abs(x - cx), std::abs(y - cy));
                            const int ring = (d + module / 2) / module;
                            if (ring == 0 ? d <= centreHalf : ring % 2 == 0 && ring <= 4)
                                image.set(x, y);
                        }
                    }
                    const std::vector<BullsEyeCandidate> found = findBullsEyeCenters(image, 1, 24, thin);
                    SCOPED_TRACE(::testing::Message() << "width " << width << ", module " << module << ", stripes "
                                                      << stripes << (thin ? ", thin centre" : ""));
                    ASSERT_EQ(found.size(), 1u);
                    EXPECT_NEAR(found[0].center.X, cx, 1);
                    EXPECT_NEAR(found[0].center.Y, cy, 1);
                }
            }
        }
    }
}

TEST(AztecSymbolOutline, CorrectsAnEstimateModulesOff)
{
    const BitMatrix symbol = encoded("Outline of a ten-layer symbol, seen where the grid drifted", 10);
    constexpr int SCALE = 4;
    constexpr int MARGIN = 48;
    const BitMatrix image = render(symbol, SCALE, MARGIN);
    const float dimension = static_cast<float>(symbol.Width());
    const float low = static_cast<float>(MARGIN);
    const float high = low + dimension * SCALE;

    struct Case {
        const char* what;
        float dx0, dy0, dx1, dy1, dx2, dy2, dx3, dy3; // estimate's corner errors in pixels
    };
    const Case cases[] = {
        {"exact", 0, 0, 0, 0, 0, 0, 0, 0},
        {"shifted by 1.5 modules", 6, -6, 6, -6, 6, -6, 6, -6},
        {"too small by a module", 4, 4, -4, 4, -4, -4, 4, -4},
        {"too large by 2 modules", -8, -8, 8, -8, 8, 8, -8, 8},
        {"turned, edges up to 2.5 modules off", 0, -10, 10, 0, 0, 10, -10, 0},
        {"perspective", -6, -4, 8, 4, 6, -6, -4, 2},
    };
    for (const Case& c : cases) {
        const PerspectiveTransform estimate = PerspectiveTransform::quadrilateralToQuadrilateral(
            0, 0, dimension, 0, dimension, dimension, 0, dimension, low + c.dx0, low + c.dy0, high + c.dx1,
            low + c.dy1, high + c.dx2, high + c.dy2, low + c.dx3, high + c.dy3);
        const auto outline = fitSymbolOutline(image, estimate, symbol.Width());
        ASSERT_TRUE(outline) << c.what;
        const float expected[4][2] = {{low, low}, {high, low}, {high, high}, {low, high}};
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR((*outline)[i].X(), expected[i][0], 1.0f) << c.what << ", corner " << i;
            EXPECT_NEAR((*outline)[i].Y(), expected[i][1], 1.0f) << c.what << ", corner " << i;
        }
    }
}

TEST(AztecSymbolOutline, NeedsAQuietZone)
{
    // Dark surroundings a module beyond the symbol give no edge to trust.
    const BitMatrix symbol = encoded("No quiet zone around this one", 6);
    const BitMatrix image = render(symbol, 4, 48, true);
    const float dimension = static_cast<float>(symbol.Width());
    const float low = 48.0f;
    const float high = low + dimension * 4;
    const PerspectiveTransform placement = PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, dimension, 0, dimension, dimension, 0, dimension, low, low, high, low, high, high, low, high);
    EXPECT_FALSE(fitSymbolOutline(image, placement, symbol.Width()));
    // Too small a symbol to measure.
    EXPECT_FALSE(fitSymbolOutline(image, placement, 11));
}
