/*
 * Grows a frame outward from a starting square until every side lies on white just beyond a dark
 * object, then searches inward from each frame corner for the nearest black pixel. Create checks
 * that the starting square fits the image before a detector exists. detect() grows the borders in
 * right, bottom, left, top order through containsBlackPoint. It then hands each frame corner to
 * findCorner, which samples cut-off segments with getBlackPointOnSegment, and passes the four hits
 * to centerEdges. The detector keeps only a pointer to the image, so the matrix must outlive it;
 * detect() keeps its working borders local and can be called again.
 */
#include "barvik/common/detector/WhiteRectangleDetector.h"

#include "barvik/common/detector/MathUtils.h"

namespace Barvik::Common::Detector {

WhiteRectangleDetector::WhiteRectangleDetector(const BitMatrix& image, int initSize, int x, int y)
    : image_(&image), height_(image.Height()), width_(image.Width())
{
    // Integer halving: initSize 10 at x = 50 gives left 45 and right 55, and an odd initSize 11
    // gives the same square.
    const int halfsize = initSize / 2;
    leftInit_ = x - halfsize;
    rightInit_ = x + halfsize;
    upInit_ = y - halfsize;
    downInit_ = y + halfsize;
}

std::optional<WhiteRectangleDetector> WhiteRectangleDetector::Create(const BitMatrix& image)
{
    return Create(image, INIT_SIZE, image.Width() / 2, image.Height() / 2);
}

std::optional<WhiteRectangleDetector> WhiteRectangleDetector::Create(const BitMatrix& image, int initSize, int x,
                                                                     int y)
{
    WhiteRectangleDetector detector(image, initSize, x, y);
    // If any edge of the starting square falls outside the image, the square is rejected, so every
    // border starts on a valid row or column.
    if (detector.upInit_ < 0 || detector.leftInit_ < 0 || detector.downInit_ >= detector.height_
        || detector.rightInit_ >= detector.width_)
        return std::nullopt;
    return detector;
}

std::optional<std::array<ResultPoint, 4>> WhiteRectangleDetector::detect() const
{
    int left = leftInit_;
    int right = rightInit_;
    int up = upInit_;
    int down = downInit_;
    bool sizeExceeded = false;
    // Starts true only to enter the loop; each round resets it, and any side that meets black sets
    // it again.
    bool aBlackPointFoundOnBorder = true;
    bool atLeastOneBlackPointFoundOnBorder = false;
    bool atLeastOneBlackPointFoundOnRight = false;
    bool atLeastOneBlackPointFoundOnBottom = false;
    bool atLeastOneBlackPointFoundOnLeft = false;
    bool atLeastOneBlackPointFoundOnTop = false;

    // Moves one side outwards: first until it has met black, then while its border still touches black.
    auto grow = [&](int& border, int step, bool outside, bool& touched, int from, int to, bool horizontal) {
        bool lineHasBlack = true;
        // touched belongs to one side and survives across rounds. Once a side has met black, it
        // moves on only while its border line stays dark.
        while ((lineHasBlack || !touched) && !outside) {
            lineHasBlack = containsBlackPoint(from, to, border, horizontal);
            if (lineHasBlack) {
                border += step;
                aBlackPointFoundOnBorder = true;
                touched = true;
            } else if (!touched) {
                border += step;
            }
            // Recomputed after each step: for the right side it turns true once border reaches
            // width_, which ends the whole search.
            outside = step > 0 ? border >= (horizontal ? height_ : width_) : border < 0;
        }
        return outside;
    };

    // Rounds repeat until one full pass moves no side because of black. Reaching any image edge
    // abandons the search, since the object is then not enclosed in white.
    while (aBlackPointFoundOnBorder) {
        aBlackPointFoundOnBorder = false;
        if (grow(right, 1, right >= width_, atLeastOneBlackPointFoundOnRight, up, down, false)) {
            sizeExceeded = true;
            break;
        }
        if (grow(down, 1, down >= height_, atLeastOneBlackPointFoundOnBottom, left, right, true)) {
            sizeExceeded = true;
            break;
        }
        if (grow(left, -1, left < 0, atLeastOneBlackPointFoundOnLeft, up, down, false)) {
            sizeExceeded = true;
            break;
        }
        if (grow(up, -1, up < 0, atLeastOneBlackPointFoundOnTop, left, right, true)) {
            sizeExceeded = true;
            break;
        }
        if (aBlackPointFoundOnBorder)
            atLeastOneBlackPointFoundOnBorder = true;
    }

    // With no black on any border the frame held nothing, so there are no corners to find.
    if (sizeExceeded || !atLeastOneBlackPointFoundOnBorder)
        return std::nullopt;

    // The frame's width bounds how deep each corner search goes.
    const int maxSize = right - left;
    const auto z = findCorner(left, down, 1, -1, maxSize);
    if (!z)
        return std::nullopt;
    const auto t = findCorner(left, up, 1, 1, maxSize);
    if (!t)
        return std::nullopt;
    const auto x = findCorner(right, up, -1, 1, maxSize);
    if (!x)
        return std::nullopt;
    const auto y = findCorner(right, down, -1, -1, maxSize);
    if (!y)
        return std::nullopt;
    return centerEdges(*y, *z, *x, *t);
}

// Walks segments that cut off the frame corner at (cornerX, cornerY) ever deeper: from the corner's
// vertical side (cornerX, cornerY + i * stepY) to its horizontal side (cornerX + i * stepX, cornerY).
std::optional<ResultPoint> WhiteRectangleDetector::findCorner(int cornerX, int cornerY, int stepX, int stepY,
                                                              int maxSize) const
{
    // Every point on segment i lies at a combined horizontal plus vertical distance of about i
    // from the corner, so the first hit is the black pixel nearest the corner in that sense.
    for (int i = 1; i < maxSize; ++i) {
        auto point = getBlackPointOnSegment(static_cast<float>(cornerX), static_cast<float>(cornerY + i * stepY),
                                            static_cast<float>(cornerX + i * stepX), static_cast<float>(cornerY));
        if (point)
            return point;
    }
    return std::nullopt;
}

std::optional<ResultPoint> WhiteRectangleDetector::getBlackPointOnSegment(float aX, float aY, float bX,
                                                                          float bY) const
{
    // Samples one point per pixel of length. From (10,20) to (13,24) the distance 5 gives steps of
    // 0.6 and 0.8 and samples at i = 0..4, so the end point b itself is not tested. A zero or
    // unrepresentable length yields nothing.
    const auto dist = MathUtils::round(MathUtils::distance(aX, aY, bX, bY));
    if (!dist || *dist <= 0)
        return std::nullopt;
    const float xStep = (bX - aX) / static_cast<float>(*dist);
    const float yStep = (bY - aY) / static_cast<float>(*dist);
    for (int i = 0; i < *dist; ++i) {
        const auto x = MathUtils::round(aX + static_cast<float>(i) * xStep);
        const auto y = MathUtils::round(aY + static_cast<float>(i) * yStep);
        // Deep segments can reach past the image when the frame is wider than tall; those samples
        // are skipped rather than read.
        if (!x || !y || *x < 0 || *y < 0 || *x >= width_ || *y >= height_)
            continue;
        if (image_->get(*x, *y))
            return ResultPoint(static_cast<float>(*x), static_cast<float>(*y));
    }
    return std::nullopt;
}

std::array<ResultPoint, 4> WhiteRectangleDetector::centerEdges(const ResultPoint& y, const ResultPoint& z,
                                                               const ResultPoint& x, const ResultPoint& t) const
{
    const float yi = y.X(), yj = y.Y();
    const float zi = z.X(), zj = z.Y();
    const float xi = x.X(), xj = x.Y();
    const float ti = t.X(), tj = t.Y();
    constexpr float c = CORR;
    // The sign of each one-pixel CORR shift depends on whether y lies in the left half of the
    // image. With t at (10,10), the result is (9,11) in that case and (11,11) otherwise.
    if (yi < static_cast<float>(width_) / 2.0f) {
        return {ResultPoint(ti - c, tj + c), ResultPoint(zi + c, zj + c), ResultPoint(xi - c, xj - c),
                ResultPoint(yi + c, yj - c)};
    }
    return {ResultPoint(ti + c, tj + c), ResultPoint(zi + c, zj - c), ResultPoint(xi - c, xj + c),
            ResultPoint(yi - c, yj - c)};
}

// Scans the inclusive range a..b: along row fixed when horizontal, down column fixed otherwise.
bool WhiteRectangleDetector::containsBlackPoint(int a, int b, int fixed, bool horizontal) const
{
    if (horizontal) {
        for (int x = a; x <= b; ++x)
            if (image_->get(x, fixed))
                return true;
    } else {
        for (int y = a; y <= b; ++y)
            if (image_->get(fixed, y))
                return true;
    }
    return false;
}

} // namespace Barvik::Common::Detector
