/*
 * Builds 3x3 projective transforms from corner correspondences and applies them to point arrays.
 * The general quadrilateral-to-quadrilateral map is built from two unit-square maps: source
 * corners go to the square through the adjoint of a square-to-quadrilateral transform, then out to
 * the destination corners. No step checks for a zero denominator, so degenerate input yields
 * infinite or NaN values rather than an exception.
 */
#include "barvik/common/PerspectiveTransform.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

PerspectiveTransform::PerspectiveTransform(float a11, float a21, float a31, float a12, float a22, float a32,
                                           float a13, float a23, float a33)
    : a11_(a11), a12_(a12), a13_(a13), a21_(a21), a22_(a22), a23_(a23), a31_(a31), a32_(a32), a33_(a33)
{
}

PerspectiveTransform PerspectiveTransform::quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1,
                                                                        float x2, float y2, float x3, float y3,
                                                                        float x0p, float y0p, float x1p, float y1p,
                                                                        float x2p, float y2p, float x3p, float y3p)
{
    // Source corner i lands on square corner i, so both quadrilaterals must list their corners in
    // the same order.
    const PerspectiveTransform qToS = quadrilateralToSquare(x0, y0, x1, y1, x2, y2, x3, y3);
    const PerspectiveTransform sToQ = squareToQuadrilateral(x0p, y0p, x1p, y1p, x2p, y2p, x3p, y3p);
    // times applies its argument first: a point passes through qToS, then sToQ, so (x0, y0)
    // reaches (x0p, y0p) by way of (0, 0).
    return sToQ.times(qToS);
}

BARVIK_LEAF_LOOP
void PerspectiveTransform::transformPoints(std::span<float> points) const
{
    // The length is checked before any write, so an odd span is left untouched.
    if (points.size() % 2 != 0)
        throw ArgumentException("Points must come in x, y pairs", "points");
    for (size_t i = 0; i < points.size(); i += 2) {
        const float x = points[i];
        const float y = points[i + 1];
        const float denominator = a13_ * x + a23_ * y + a33_;
        points[i] = (a11_ * x + a21_ * y + a31_) / denominator;
        points[i + 1] = (a12_ * x + a22_ * y + a32_) / denominator;
    }
}

BARVIK_LEAF_LOOP
void PerspectiveTransform::transformPoints(std::span<float> xValues, std::span<float> yValues) const
{
    if (xValues.size() != yValues.size())
        throw ArgumentException("The x and y arrays must have the same length", "yValues");
    for (size_t i = 0; i < xValues.size(); ++i) {
        const float x = xValues[i];
        const float y = yValues[i];
        const float denominator = a13_ * x + a23_ * y + a33_;
        xValues[i] = (a11_ * x + a21_ * y + a31_) / denominator;
        yValues[i] = (a12_ * x + a22_ * y + a32_) / denominator;
    }
}

PerspectiveTransform PerspectiveTransform::squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                                 float y2, float x3, float y3)
{
    const float sx = x0 - x1 + x2 - x3;
    const float sy = y0 - y1 + y2 - y3;
    // Both sums are zero exactly when x0 + x2 == x1 + x3 and y0 + y2 == y1 + y3, that is, when the
    // diagonals share a midpoint; the test is exact, so a near-parallelogram takes the general
    // path.
    if (sx == 0.0f && sy == 0.0f) {
        // A parallelogram: the mapping is affine.
        return {x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0.0f, 0.0f, 1.0f};
    }
    const float dx1 = x1 - x2;
    const float dx2 = x3 - x2;
    const float dy1 = y1 - y2;
    const float dy2 = y3 - y2;
    // Zero when corners 1, 2 and 3 are collinear; the divisions then give infinite or NaN
    // perspective terms.
    const float denominator = dx1 * dy2 - dx2 * dy1;
    const float a13 = (sx * dy2 - dx2 * sy) / denominator;
    const float a23 = (dx1 * sy - sx * dy1) / denominator;
    // With a13 in the denominator, (1,0) maps to (x1 - x0 + a13 x1 + x0) / (a13 + 1) = x1, and
    // (0,1) reaches x3 the same way through a23.
    return {x1 - x0 + a13 * x1, x3 - x0 + a23 * x3, x0, y1 - y0 + a13 * y1, y3 - y0 + a23 * y3, y0, a13, a23, 1.0f};
}

PerspectiveTransform PerspectiveTransform::quadrilateralToSquare(float x0, float y0, float x1, float y1, float x2,
                                                                 float y2, float x3, float y3)
{
    // The adjoint is the inverse up to a scale factor, which the projective division cancels.
    return squareToQuadrilateral(x0, y0, x1, y1, x2, y2, x3, y3).buildAdjoint();
}

PerspectiveTransform PerspectiveTransform::buildAdjoint() const
{
    // Each entry is a 2x2 cofactor, placed so that this matrix times the result is the determinant
    // times the identity; the determinant is never divided out.
    return {a22_ * a33_ - a23_ * a32_, a23_ * a31_ - a21_ * a33_, a21_ * a32_ - a22_ * a31_,
            a13_ * a32_ - a12_ * a33_, a11_ * a33_ - a13_ * a31_, a12_ * a31_ - a11_ * a32_,
            a12_ * a23_ - a13_ * a22_, a13_ * a21_ - a11_ * a23_, a11_ * a22_ - a12_ * a21_};
}

PerspectiveTransform PerspectiveTransform::times(const PerspectiveTransform& other) const
{
    const PerspectiveTransform& o = other;
    // Row-by-column product in the stored layout; the result maps p to this(other(p)).
    return {a11_ * o.a11_ + a21_ * o.a12_ + a31_ * o.a13_, a11_ * o.a21_ + a21_ * o.a22_ + a31_ * o.a23_,
            a11_ * o.a31_ + a21_ * o.a32_ + a31_ * o.a33_, a12_ * o.a11_ + a22_ * o.a12_ + a32_ * o.a13_,
            a12_ * o.a21_ + a22_ * o.a22_ + a32_ * o.a23_, a12_ * o.a31_ + a22_ * o.a32_ + a32_ * o.a33_,
            a13_ * o.a11_ + a23_ * o.a12_ + a33_ * o.a13_, a13_ * o.a21_ + a23_ * o.a22_ + a33_ * o.a23_,
            a13_ * o.a31_ + a23_ * o.a32_ + a33_ * o.a33_};
}

} // namespace Barvik::Common
