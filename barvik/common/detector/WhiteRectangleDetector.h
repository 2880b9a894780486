#pragma once
// Finds the four extreme corners of a dark, roughly rectangular object by growing a white frame
// around it from a starting square.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultPoint.h"

#include <array>
#include <optional>

namespace Barvik::Common::Detector {

class WhiteRectangleDetector final {
public:
    static constexpr int INIT_SIZE = 10;
    static constexpr int CORR = 1;

    /// Starts from a square of INIT_SIZE around the image centre; nullopt when it does not fit.
    static std::optional<WhiteRectangleDetector> Create(const BitMatrix& image);
    /// Starts from a square of side initSize centred at (x, y); nullopt when it does not fit.
    static std::optional<WhiteRectangleDetector> Create(const BitMatrix& image, int initSize, int x, int y);

    /// The corner candidates t, z, x, y: the first and last lie on one diagonal, the middle two on
    /// the other (top-left, bottom-left, top-right, bottom-right for an upright symbol).
    std::optional<std::array<ResultPoint, 4>> detect() const;

private:
    WhiteRectangleDetector(const BitMatrix& image, int initSize, int x, int y);

    std::optional<ResultPoint> getBlackPointOnSegment(float aX, float aY, float bX, float bY) const;
    std::optional<ResultPoint> findCorner(int cornerX, int cornerY, int stepX, int stepY, int maxSize) const;
    std::array<ResultPoint, 4> centerEdges(const ResultPoint& y, const ResultPoint& z, const ResultPoint& x,
                                           const ResultPoint& t) const;
    bool containsBlackPoint(int a, int b, int fixed, bool horizontal) const;

    const BitMatrix* image_;
    int height_;
    int width_;
    int leftInit_;
    int rightInit_;
    int downInit_;
    int upInit_;
};

} // namespace Barvik::Common::Detector
