/*
 * Checks the geometry helpers used by detectors: MathUtils rounding and truncation that report
 * unrepresentable floats as an empty result, integer distances computed without 32-bit overflow,
 * and WhiteRectangleDetector. The detector must refuse a starting square that does not fit the
 * image, find nothing on a blank image or on an object touching the border, and otherwise return
 * four corners, in the order top-left, bottom-left, top-right, bottom-right for an upright object.
 */
#include "barvik/common/BitMatrix.h"
#include "barvik/common/detector/MathUtils.h"
#include "barvik/common/detector/WhiteRectangleDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Barvik;
using namespace Barvik::Common;
using namespace Barvik::Common::Detector;

TEST(MathUtilsTest, RoundsHalfUpByTruncation)
{
    // The expectations match adding 0.5 and truncating toward zero: 2.5 gives 3.0 and so 3, -0.5
    // gives 0.0 and so 0, -1.5 gives -1.0 and so -1, and -0.7 gives -0.2 and so 0; negative halves
    // therefore go toward zero.
    EXPECT_EQ(MathUtils::round(2.5f), 3);
    EXPECT_EQ(MathUtils::round(-0.5f), 0);
    EXPECT_EQ(MathUtils::round(-1.5f), -1);
    EXPECT_EQ(MathUtils::round(-0.7f), 0);
}

TEST(MathUtilsTest, UnrepresentableValuesAreNoInt)
{
    EXPECT_FALSE(MathUtils::round(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(MathUtils::round(std::numeric_limits<float>::infinity()));
    // 3e9 lies beyond the int range of about 2.147e9 in either sign, while -2147483520 is a float
    // that fits, 128 above the lowest int, and converts exactly.
    EXPECT_FALSE(MathUtils::truncateToInt(3e9f));
    EXPECT_FALSE(MathUtils::truncateToInt(-3e9f));
    EXPECT_EQ(MathUtils::truncateToInt(-2147483520.0f), -2147483520);
}

TEST(MathUtilsTest, IntegerDistanceDoesNotOverflow)
{
    EXPECT_FLOAT_EQ(MathUtils::distance(0, 0, 3, 4), 5.0f);
    // 50,000 squared exceeds 32 bits.
    EXPECT_FLOAT_EQ(MathUtils::distance(0, 0, 50000, 0), 50000.0f);
    // Here the difference itself is 120,000, whose square of 1.44e10 is far past 32 bits as well.
    EXPECT_FLOAT_EQ(MathUtils::distance(-60000, 0, 60000, 0), 120000.0f);
    EXPECT_FLOAT_EQ(MathUtils::distance(1.0f, 1.0f, 4.0f, 5.0f), 5.0f);
}

TEST(WhiteRectangleDetectorTest, StartingSquareMustFit)
{
    // The default starting square fails on a 10-pixel side in either direction and fits 11 by 11.
    EXPECT_FALSE(WhiteRectangleDetector::Create(BitMatrix(10, 30)));
    EXPECT_FALSE(WhiteRectangleDetector::Create(BitMatrix(30, 10)));
    EXPECT_TRUE(WhiteRectangleDetector::Create(BitMatrix(11, 11)));
    const BitMatrix image(11, 11);
    // With a starting size of 10 the cases fit a square reaching 5 either side of the centre:
    // centre (5, 5) spans 0..10 inside 11 pixels, while 4 would reach -1 and 6 would reach 11.
    EXPECT_TRUE(WhiteRectangleDetector::Create(image, 10, 5, 5));
    EXPECT_FALSE(WhiteRectangleDetector::Create(image, 10, 4, 5));
    EXPECT_FALSE(WhiteRectangleDetector::Create(image, 10, 5, 6));
}

TEST(WhiteRectangleDetectorTest, AllWhiteFindsNothing)
{
    const BitMatrix image(40, 40);
    // A freshly made BitMatrix has no set pixel, so detect returns an empty result instead of
    // corners.
    EXPECT_FALSE(WhiteRectangleDetector::Create(image)->detect());
}

TEST(WhiteRectangleDetectorTest, UprightSquareGivesCornersMovedInwards)
{
    BitMatrix image(60, 50);
    image.setRegion(20, 15, 21, 18); // columns 20..40, rows 15..32
    const auto corners = WhiteRectangleDetector::Create(image)->detect();
    ASSERT_TRUE(corners);
    // Each corner lies one pixel inside the square's extreme columns and rows: 20 + 1 = 21, 40 - 1
    // = 39, 15 + 1 = 16 and 32 - 1 = 31.
    EXPECT_EQ((*corners)[0], ResultPoint(21, 16)); // top-left
    EXPECT_EQ((*corners)[1], ResultPoint(21, 31)); // bottom-left
    EXPECT_EQ((*corners)[2], ResultPoint(39, 16)); // top-right
    EXPECT_EQ((*corners)[3], ResultPoint(39, 31)); // bottom-right
}

TEST(WhiteRectangleDetectorTest, TiltedSquareGivesOneCornerPerFrameCorner)
{
    // A square turned by about 20 degrees: each corner search finds a point on the square's
    // outline near a different vertex.
    BitMatrix image(100, 100);
    // 0.35 radians is about 20 degrees; u and v are each pixel's coordinates in the square's
    // turned frame, so |u| and |v| up to 20 fill a square of side 40 centred at (50, 50).
    const float angle = 0.35f;
    const float c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const float u = c * (x - 50) + s * (y - 50);
            const float v = -s * (x - 50) + c * (y - 50);
            if (std::abs(u) <= 20 && std::abs(v) <= 20)
                image.set(x, y);
        }
    const auto corners = WhiteRectangleDetector::Create(image)->detect();
    ASSERT_TRUE(corners);
    for (const ResultPoint& corner : *corners) {
        // Each corner must be a set pixel farther from the centre than the inscribed circle of
        // radius 20, which holds near a vertex but not at the middle of a side.
        EXPECT_TRUE(image.get(static_cast<int>(corner.X()), static_cast<int>(corner.Y())));
        EXPECT_GT(std::hypot(corner.X() - 50, corner.Y() - 50), 20.0f);
    }
    // The first and last are on one diagonal, the middle two on the other.
    EXPECT_GT(ResultPoint::distance((*corners)[0], (*corners)[3]), 45.0f);
    // The square's diagonal is 40 times the root of 2, about 56.6, so more than 45 rules out two
    // adjacent vertices, which are only 40 apart.
    EXPECT_GT(ResultPoint::distance((*corners)[1], (*corners)[2]), 45.0f);
}

TEST(WhiteRectangleDetectorTest, ObjectTouchingTheEdgeFindsNothing)
{
    BitMatrix image(40, 40);
    // The region covers columns 10..39, so the object reaches the last column of the 40-pixel
    // image.
    image.setRegion(10, 10, 30, 20);
    EXPECT_FALSE(WhiteRectangleDetector::Create(image)->detect());
}
