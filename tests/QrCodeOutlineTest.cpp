// Finder outlines traced on a symbol seen at a steep angle, and the grid fitted to them.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/qrcode/detector/FinderOutline.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace Barvik;
using namespace Barvik::QrCode::Internal;

namespace {

constexpr int DIMENSION = 25;

// Module corners (0,0), (25,0), (25,25), (0,25) drawn here: the right side is half as tall as the
// left, as when the symbol's left edge is much nearer the camera.
constexpr std::array<float, 8> CORNERS{20, 20, 160, 45, 150, 130, 25, 175};

Common::PerspectiveTransform moduleToImage()
{
    return Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, DIMENSION, 0, DIMENSION, DIMENSION, 0, DIMENSION, CORNERS[0], CORNERS[1], CORNERS[2], CORNERS[3],
        CORNERS[4], CORNERS[5], CORNERS[6], CORNERS[7]);
}

std::array<float, 2> toImage(float moduleX, float moduleY)
{
    std::array<float, 2> point{moduleX, moduleY};
    moduleToImage().transformPoints(point);
    return point;
}

bool finderModuleIsDark(int x, int y)
{
    // Only the three finder patterns: 7 x 7 rings with a 3 x 3 core.
    for (const auto [left, top] : std::array<std::array<int, 2>, 3>{{{0, 0}, {DIMENSION - 7, 0}, {0, DIMENSION - 7}}}) {
        const int dx = x - left, dy = y - top;
        if (dx < 0 || dy < 0 || dx > 6 || dy > 6)
            continue;
        const int ring = std::min({dx, dy, 6 - dx, 6 - dy});
        return ring != 1;
    }
    return false;
}

// Each pixel coloured by the module its centre falls in.
Common::BitMatrix drawFinders()
{
    const Common::PerspectiveTransform imageToModule = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        CORNERS[0], CORNERS[1], CORNERS[2], CORNERS[3], CORNERS[4], CORNERS[5], CORNERS[6], CORNERS[7], 0, 0,
        DIMENSION, 0, DIMENSION, DIMENSION, 0, DIMENSION);
    Common::BitMatrix image(200, 200);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            std::array<float, 2> p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
            imageToModule.transformPoints(p);
            if (p[0] >= 0 && p[1] >= 0 && p[0] < DIMENSION && p[1] < DIMENSION &&
                finderModuleIsDark(static_cast<int>(p[0]), static_cast<int>(p[1])))
                image.set(x, y);
        }
    return image;
}

FinderPattern finderAt(float moduleX, float moduleY)
{
    const auto centre = toImage(moduleX, moduleY);
    const auto edge = toImage(moduleX + 3.5f, moduleY);
    const auto otherEdge = toImage(moduleX - 3.5f, moduleY);
    const float moduleSize = std::hypot(edge[0] - otherEdge[0], edge[1] - otherEdge[1]) / 7.0f;
    return FinderPattern(centre[0], centre[1], moduleSize, 3);
}

} // namespace

TEST(QrCodeOutline, TracesCornersAndFitsTheGridOfASteeplyTiltedSymbol)
{
    const Common::BitMatrix image = drawFinders();
    // Bottom-left, top-left, top-right, as the detector orders them.
    const FinderPatternInfo info({finderAt(3.5f, DIMENSION - 3.5f), finderAt(3.5f, 3.5f), finderAt(DIMENSION - 3.5f, 3.5f)});
    std::array<FinderOutline, 3> outlines;
    const std::array<const FinderPattern*, 3> patterns{&info.BottomLeft(), &info.TopLeft(), &info.TopRight()};
    for (size_t i = 0; i < 3; ++i) {
        const auto outline = traceFinderOutline(image, *patterns[i]);
        ASSERT_TRUE(outline.has_value()) << "finder " << i;
        outlines[i] = *outline;
    }

    const auto matched = matchOutlineCorners(info, outlines, DIMENSION);
    ASSERT_TRUE(matched.has_value());
    for (const GridCorrespondence& c : *matched) {
        const auto truth = toImage(c.moduleX, c.moduleY);
        EXPECT_NEAR(c.imageX, truth[0], 1.5f) << c.moduleX << "," << c.moduleY;
        EXPECT_NEAR(c.imageY, truth[1], 1.5f) << c.moduleX << "," << c.moduleY;
    }

    // The far corner, which no finder marks, lands within a pixel of the truth.
    const auto fitted = fitGrid(*matched);
    ASSERT_TRUE(fitted.has_value());
    EXPECT_LT(fitted->rmsError, 1.0f);
    std::array<float, 2> farCorner{DIMENSION, DIMENSION};
    fitted->transform.transformPoints(farCorner);
    EXPECT_NEAR(farCorner[0], CORNERS[4], 1.5f);
    EXPECT_NEAR(farCorner[1], CORNERS[5], 1.5f);

    // Read as a larger version, the three squares cannot all be 7 modules wide at their places.
    const auto wrongSize = matchOutlineCorners(info, outlines, DIMENSION + 8);
    ASSERT_TRUE(wrongSize.has_value());
    const auto wrongFit = fitGrid(*wrongSize);
    ASSERT_TRUE(wrongFit.has_value());
    EXPECT_GT(wrongFit->rmsError, 2.0f * fitted->rmsError);
}

TEST(QrCodeOutline, NoOutlineOrFitFromTooLittle)
{
    // A finder-like centre on a blank image, and one on a solid dark block: no rings to trace.
    Common::BitMatrix blank(60, 60);
    EXPECT_FALSE(traceFinderOutline(blank, FinderPattern(30, 30, 3)).has_value());
    Common::BitMatrix solid(60, 60);
    solid.setRegion(0, 0, 60, 60);
    EXPECT_FALSE(traceFinderOutline(solid, FinderPattern(30, 30, 3)).has_value());
    // A centre at the image border.
    EXPECT_FALSE(traceFinderOutline(blank, FinderPattern(0, 0, 3)).has_value());

    const std::vector<GridCorrespondence> three{{0, 0, 10, 10}, {7, 0, 30, 10}, {0, 7, 10, 30}};
    EXPECT_FALSE(fitGrid(three).has_value());
    const std::vector<GridCorrespondence> collinear{{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
    EXPECT_FALSE(fitGrid(collinear).has_value());
}
