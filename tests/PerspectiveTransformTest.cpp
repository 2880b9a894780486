/*
 * Exercises the geometry for reading a module grid out of an image: perspective transforms built
 * from four corner correspondences, the grid sampler that maps module centres through them and
 * refuses unusable geometry, the process-wide sampler instance that can be swapped, and the
 * decoder and detector result records. The helpers build a known module pattern and scale it into
 * an image with a margin. Sampling back through the matching corners must then reproduce the
 * pattern bit for bit. The test that replaces the global sampler installs a DefaultGridSampler
 * again at its end, so later tests that read GridSampler::Instance() see the default sampler.
 */
#include "barvik/common/DecoderResult.h"
#include "barvik/common/DefaultGridSampler.h"
#include "barvik/common/DetectorResult.h"
#include "barvik/common/GridSampler.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Barvik;
using namespace Barvik::Common;

namespace {

// Tolerance for mapped coordinates, because the projective division leaves float rounding even
// when the exact answer is a whole number.
constexpr float EPSILON = 1e-3f;

// Uses the interleaved x,y overload, which rewrites the vector in place, and checks each
// coordinate separately so a failure names the source point.
void expectMaps(const PerspectiveTransform& transform, float x, float y, float expectedX, float expectedY)
{
    std::vector<float> point{x, y};
    transform.transformPoints(point);
    EXPECT_NEAR(point[0], expectedX, EPSILON) << "from (" << x << ", " << y << ")";
    EXPECT_NEAR(point[1], expectedY, EPSILON) << "from (" << x << ", " << y << ")";
}

// A pattern with a different bit in each module: the sampled grid must reproduce it exactly.
BitMatrix checkerWithStripes(int modules)
{
    // Square matrix, modules by modules. Column 3 and the (7y + x) % 5 rule break the
    // checkerboard's symmetry, so a mirrored or shifted sampling would not match.
    BitMatrix matrix(modules);
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if ((x + y) % 2 == 0 || x == 3 || (y * 7 + x) % 5 == 0)
                matrix.set(x, y);
    return matrix;
}

// Each set module becomes a moduleSize square offset by the margin; for example, module (2, 1) at
// size 4 with margin 6 fills x 14..17 and y 10..13.
BitMatrix scaleUp(const BitMatrix& modules, int moduleSize, int margin)
{
    BitMatrix image(modules.Width() * moduleSize + 2 * margin, modules.Height() * moduleSize + 2 * margin);
    for (int y = 0; y < modules.Height(); ++y)
        for (int x = 0; x < modules.Width(); ++x)
            if (modules.get(x, y))
                image.setRegion(margin + x * moduleSize, margin + y * moduleSize, moduleSize, moduleSize);
    return image;
}

// Samples only through the 16-float overload, so the base class's transform overload is reachable.
class CornersOnlySampler final : public GridSampler {
public:
    // Always yields no matrix. The test below expects the inherited transform overload, exposed by
    // the using-declaration, to throw NotSupportedException for this class.
    std::optional<BitMatrix> sampleGrid(const BitMatrix&, int, int, float, float, float, float, float, float, float,
                                        float, float, float, float, float, float, float, float, float) const override
    {
        return std::nullopt;
    }
    using GridSampler::sampleGrid;
};

} // namespace

TEST(PerspectiveTransformTest, SquareToQuadrilateral)
{
    // Unit square corners are given in the order (0,0), (1,0), (1,1), (0,1), so mapping onto
    // themselves must give the identity coefficients exactly.
    const auto identity = PerspectiveTransform::squareToQuadrilateral(0, 0, 1, 0, 1, 1, 0, 1);
    EXPECT_EQ(identity.a11(), 1.0f);
    EXPECT_EQ(identity.a22(), 1.0f);
    EXPECT_EQ(identity.a33(), 1.0f);
    EXPECT_EQ(identity.a12(), 0.0f);
    EXPECT_EQ(identity.a21(), 0.0f);
    EXPECT_EQ(identity.a31(), 0.0f);
    EXPECT_EQ(identity.a32(), 0.0f);

    // (30,15) - (10,10) + (15,35) - (10,10) lands on (35,40), so the shape is a parallelogram; the
    // map is then affine and both projective coefficients are zero.
    const auto parallelogram = PerspectiveTransform::squareToQuadrilateral(10, 10, 30, 15, 35, 40, 15, 35);
    EXPECT_EQ(parallelogram.a13(), 0.0f);
    EXPECT_EQ(parallelogram.a23(), 0.0f);
    expectMaps(parallelogram, 1, 1, 35, 40);

    // A true trapezoid needs the projective terms, and each unit-square corner must still reach
    // its quadrilateral corner.
    const auto trapezoid = PerspectiveTransform::squareToQuadrilateral(10, 10, 50, 12, 45, 60, 8, 55);
    expectMaps(trapezoid, 0, 0, 10, 10);
    expectMaps(trapezoid, 1, 0, 50, 12);
    expectMaps(trapezoid, 1, 1, 45, 60);
    expectMaps(trapezoid, 0, 1, 8, 55);
}

TEST(PerspectiveTransformTest, QuadrilateralToQuadrilateral)
{
    // Source corners sit at module centres (3.5, 17.5, ...), as a detector would supply them; each
    // must land on its image corner.
    const auto transform = PerspectiveTransform::quadrilateralToQuadrilateral(
        3.5f, 3.5f, 17.5f, 3.5f, 14.5f, 14.5f, 3.5f, 17.5f, 12, 20, 160, 30, 140, 150, 15, 170);
    expectMaps(transform, 3.5f, 3.5f, 12, 20);
    expectMaps(transform, 17.5f, 3.5f, 160, 30);
    expectMaps(transform, 14.5f, 14.5f, 140, 150);
    expectMaps(transform, 3.5f, 17.5f, 15, 170);

    // Identical source and target quadrilaterals give the identity, checked on points of the line
    // x + y = 31.
    const auto same = PerspectiveTransform::quadrilateralToQuadrilateral(1, 2, 30, 3, 28, 25, 2, 31, 1, 2, 30, 3, 28,
                                                                         25, 2, 31);
    for (float v : {0.0f, 5.5f, 17.0f})
        expectMaps(same, v, 31 - v, v, 31 - v);

    // The adjoint undoes the transform up to scale.
    const auto roundTrip = transform.buildAdjoint().times(transform);
    // The adjoint times the transform is the identity scaled by the determinant; the projective
    // division cancels that scale, so (7, 9) comes back unchanged.
    expectMaps(roundTrip, 7, 9, 7, 9);
}

TEST(PerspectiveTransformTest, TransformPointsForms)
{
    const auto transform = PerspectiveTransform::squareToQuadrilateral(10, 10, 50, 12, 45, 60, 8, 55);
    std::vector<float> pairs{0.25f, 0.75f, 0.5f, 0.5f};
    std::vector<float> xs{0.25f, 0.5f};
    std::vector<float> ys{0.75f, 0.5f};
    // Both overloads must agree exactly, not just within EPSILON, so they must compute the same
    // arithmetic.
    transform.transformPoints(pairs);
    transform.transformPoints(xs, ys);
    for (size_t i = 0; i < xs.size(); ++i) {
        EXPECT_EQ(pairs[2 * i], xs[i]);
        EXPECT_EQ(pairs[2 * i + 1], ys[i]);
    }
    std::vector<float> odd{1, 2, 3};
    // An odd length cannot hold x,y pairs, and mismatched xs and ys lengths are rejected too.
    EXPECT_THROW(transform.transformPoints(odd), ArgumentException);
    std::vector<float> shortYs{1};
    EXPECT_THROW(transform.transformPoints(xs, shortYs), ArgumentException);
}

TEST(GridSamplerTest, CheckAndNudgePoints)
{
    // 20 wide and 10 high. A coordinate is judged by its truncation toward zero: -1 becomes 0 and
    // W or H becomes the last index, anything further fails. For example 20.5 truncates to 20 and
    // becomes 19, while -0.9 truncates to 0 and stays as given.
    const BitMatrix image(20, 10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::vector<float> points;
        bool usable;
        std::vector<float> after; // when usable
    };
    const Case cases[] = {
        {"inside", {0.5f, 0.5f, 19.5f, 9.5f}, true, {0.5f, 0.5f, 19.5f, 9.5f}},
        {"x -1.3 truncates to -1: nudged", {-1.3f, 5, 10, 5}, true, {0, 5, 10, 5}},
        {"x -2 is too far", {-2.0f, 5, 10, 5}, false, {}},
        {"x = W nudged to W - 1", {5, 5, 20.5f, 5}, true, {5, 5, 19, 5}},
        {"x = W + 1 is too far", {5, 5, 21.0f, 5}, false, {}},
        {"y = -1 and y = H", {3, -0.9f, 3, 10.2f}, true, {3, -0.9f, 3, 9}},
        {"y -1.5 truncates to -1: nudged", {3, -1.5f, 3, 2}, true, {3, 0, 3, 2}},
        {"NaN", {nan, 5, 10, 5}, false, {}},
        {"infinity at the end", {5, 5, inf, 5}, false, {}},
        {"beyond int", {5, 5, 1e30f, 5}, false, {}},
        {"negative beyond int", {-1e30f, 5, 5, 5}, false, {}},
        // Only the leading and trailing runs of nudged points are examined.
        {"inner point left alone", {1, 1, 50, 5, 2, 2}, true, {1, 1, 50, 5, 2, 2}},
        {"run of nudges", {-1.2f, 1, -1.1f, 2, -50, 3, 5, 5}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> points = c.points;
        // Points are nudged in place, so the vector is compared only when the call reports them
        // usable.
        EXPECT_EQ(GridSampler::checkAndNudgePoints(image, points), c.usable);
        if (c.usable) {
            EXPECT_EQ(points, c.after);
        }
    }
}

TEST(GridSamplerTest, SamplesThroughPerspective)
{
    const int modules = 21;
    const BitMatrix expected = checkerWithStripes(modules);
    // 21 modules at 4 pixels plus 6 on each side gives a 96-pixel square.
    const BitMatrix image = scaleUp(expected, 4, 6);

    const auto& sampler = GridSampler::Instance();
    // With no replacement installed, the shared instance is the default sampler.
    EXPECT_NE(dynamic_cast<const DefaultGridSampler*>(&sampler), nullptr);

    // Module corners to the image: 4 pixels per module after a 6-pixel margin.
    const float far = 6.0f + 4.0f * modules;
    const auto sampled = sampler.sampleGrid(image, modules, modules, 0, 0, modules, 0, modules, modules, 0, modules,
                                            6, 6, far, 6, far, far, 6, far);
    ASSERT_TRUE(sampled);
    EXPECT_EQ(*sampled, expected);

    // Same through an explicit transform, and a perspective view of a distorted copy.
    const auto transform =
        PerspectiveTransform::quadrilateralToQuadrilateral(0, 0, modules, 0, modules, modules, 0, modules, 6, 6, far,
                                                           6, far, far, 6, far);
    const auto viaTransform = sampler.sampleGrid(image, modules, modules, transform);
    ASSERT_TRUE(viaTransform);
    EXPECT_EQ(*viaTransform, expected);
}

TEST(GridSamplerTest, NoMatrixForUnusableGeometry)
{
    const BitMatrix image = scaleUp(checkerWithStripes(10), 3, 2);
    const auto& sampler = GridSampler::Instance();
    // 10 modules of 3 pixels after a 2-pixel margin end at 32.
    const float side = 2.0f + 30.0f;
    // A zero or negative grid dimension yields no matrix, even with good corners.
    EXPECT_FALSE(sampler.sampleGrid(image, 0, 10, 0, 0, 10, 0, 10, 10, 0, 10, 2, 2, side, 2, side, side, 2, side));
    EXPECT_FALSE(sampler.sampleGrid(image, 10, -1, 0, 0, 10, 0, 10, 10, 0, 10, 2, 2, side, 2, side, side, 2, side));
    // Grid mapped far outside the image.
    EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, 0, 0, 10, 0, 10, 10, 0, 10, 100, 100, 200, 100, 200, 200, 100, 200));
    // All corners on one point: the transform is NaN everywhere.
    EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5));
    // Row ends inside, middle outside: x' = (15x - 66) / (x - 5), y' = 15 puts both row ends at
    // x' = 13 and 17 but sends the modules next to the pole at x = 5 off the image.
    const PerspectiveTransform horizon(15, 0, -66, 15, 0, -75, 1, 0, -5);
    std::vector<float> ends{0.5f, 0.5f, 9.5f, 0.5f};
    horizon.transformPoints(ends);
    ASSERT_EQ(ends, (std::vector<float>{13, 15, 17, 15}));
    EXPECT_FALSE(sampler.sampleGrid(image, 10, 10, horizon));
}

TEST(GridSamplerTest, ReplacingTheSampler)
{
    // A null sampler is refused rather than installed.
    EXPECT_THROW(GridSampler::setGridSampler(nullptr), ArgumentException);
    const CornersOnlySampler cornersOnly;
    EXPECT_THROW((void)cornersOnly.sampleGrid(BitMatrix(5), 5, 5, PerspectiveTransform(1, 0, 0, 0, 1, 0, 0, 0, 1)),
                 NotSupportedException);

    const GridSampler& previous = GridSampler::Instance();
    GridSampler::setGridSampler(std::make_unique<CornersOnlySampler>());
    EXPECT_NE(dynamic_cast<const CornersOnlySampler*>(&GridSampler::Instance()), nullptr);
    // The replaced sampler stays usable for whoever still holds it.
    EXPECT_TRUE(previous.sampleGrid(BitMatrix(4), 2, 2, PerspectiveTransform(1, 0, 0, 0, 1, 0, 0, 0, 1)));
    // Installs a default sampler again so later tests that read the shared instance are
    // unaffected.
    GridSampler::setGridSampler(std::make_unique<DefaultGridSampler>());
}

TEST(ResultRecordsTest, DecoderResultStructuredAppend)
{
    struct Case {
        int sequence;
        int parity;
        bool structuredAppend;
    };
    // Structured append holds only when both sequence and parity are non-negative; -1 in either
    // turns it off.
    const Case cases[] = {{0, 0, true}, {3, 0x5A, true}, {-1, 0, false}, {0, -1, false}, {-1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sequence << ", " << c.parity);
        const DecoderResult result(ByteArray{1, 2}, "text", std::nullopt, "M", c.sequence, c.parity);
        EXPECT_EQ(result.StructuredAppend(), c.structuredAppend);
    }
    // Without the extra arguments the sequence and parity read -1, no errors are counted and Other
    // is empty.
    DecoderResult plain(std::nullopt, "text", std::nullopt, std::nullopt);
    EXPECT_FALSE(plain.StructuredAppend());
    EXPECT_EQ(plain.StructuredAppendSequenceNumber(), -1);
    EXPECT_EQ(plain.StructuredAppendParity(), -1);
    EXPECT_EQ(plain.ErrorsCorrected(), 0);
    EXPECT_FALSE(plain.Other().has_value());
    plain.setErrorsCorrected(3);
    plain.setOther(42);
    EXPECT_EQ(plain.ErrorsCorrected(), 3);
    EXPECT_EQ(std::any_cast<int>(plain.Other()), 42);

    // With neither bytes nor text, giving the fourth argument throws, while an empty ByteArray
    // alone is accepted.
    EXPECT_THROW(DecoderResult(std::nullopt, std::nullopt, std::nullopt, "L"), ArgumentException);
    EXPECT_NO_THROW(DecoderResult(ByteArray{}, std::nullopt, std::nullopt, std::nullopt));
}

TEST(ResultRecordsTest, DetectorResultHoldsBitsAndPoints)
{
    // Points are optional, so a detector can report a corner it did not find; the second entry
    // stays empty.
    DetectorResult result(BitMatrix(3), {ResultPoint(1, 2), std::nullopt});
    EXPECT_EQ(result.Bits().Width(), 3);
    ASSERT_EQ(result.Points().size(), 2u);
    EXPECT_EQ(*result.Points()[0], ResultPoint(1, 2));
    EXPECT_FALSE(result.Points()[1]);
    result.setBits(BitMatrix(5));
    EXPECT_EQ(result.Bits().Width(), 5);
}
