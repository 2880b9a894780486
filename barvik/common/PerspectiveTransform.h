#pragma once
// A plane projective transform fixed by four point correspondences.

#include <span>

namespace Barvik::Common {

/// Maps (x, y) to ((a11 x + a21 y + a31) / d, (a12 x + a22 y + a32) / d) with
/// d = a13 x + a23 y + a33. Immutable; all arithmetic is single precision, and degenerate
/// quadrilaterals give infinite or NaN coordinates, which the grid sampler rejects.
class PerspectiveTransform final {
public:
    /// The nine entries column by column.
    PerspectiveTransform(float a11, float a21, float a31, float a12, float a22, float a32, float a13,
                         float a23, float a33);

    /// The transform taking (x0, y0) to (x0p, y0p), (x1, y1) to (x1p, y1p), and so on.
    static PerspectiveTransform quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                             float y2, float x3, float y3, float x0p, float y0p,
                                                             float x1p, float y1p, float x2p, float y2p,
                                                             float x3p, float y3p);
    /// The unit square's corners (0,0), (1,0), (1,1), (0,1) to the four given points, in that order.
    static PerspectiveTransform squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2, float y2,
                                                      float x3, float y3);
    /// The reverse of squareToQuadrilateral of the same points (up to scale).
    static PerspectiveTransform quadrilateralToSquare(float x0, float y0, float x1, float y1, float x2, float y2,
                                                      float x3, float y3);

    /// Replaces each (x, y) pair of `points` by its image. An odd length throws ArgumentException.
    void transformPoints(std::span<float> points) const;
    /// The same for parallel arrays; unequal lengths throw ArgumentException.
    void transformPoints(std::span<float> xValues, std::span<float> yValues) const;

    /// The transpose of the cofactor matrix: the inverse up to scale.
    PerspectiveTransform buildAdjoint() const;
    /// This transform applied after `other`.
    PerspectiveTransform times(const PerspectiveTransform& other) const;

    float a11() const { return a11_; }
    float a12() const { return a12_; }
    float a13() const { return a13_; }
    float a21() const { return a21_; }
    float a22() const { return a22_; }
    float a23() const { return a23_; }
    float a31() const { return a31_; }
    float a32() const { return a32_; }
    float a33() const { return a33_; }

private:
    float a11_, a12_, a13_, a21_, a22_, a23_, a31_, a32_, a33_;
};

} // namespace Barvik::Common
