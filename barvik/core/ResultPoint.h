#pragma once
// A point of interest in image pixel coordinates.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace Barvik {

// A plain value; detectors derive richer point types (finder patterns) from it by value.
class ResultPoint {
public:
    constexpr ResultPoint() = default;
    constexpr ResultPoint(float x, float y) : x_(x), y_(y) {}

    float X() const { return x_; }
    float Y() const { return y_; }

    /// Both coordinates compare equal as floating-point numbers.
    bool Equals(const ResultPoint& other) const { return x_ == other.x_ && y_ == other.y_; }
    bool operator==(const ResultPoint& other) const { return Equals(other); }

    /// 31 * A + B, where A and B are the byte-reversed IEEE-754 patterns of X and Y.
    int32_t GetHashCode() const;

    /// "(x, y)" in the shortest general numeric form.
    std::string ToString() const;

    static float distance(const ResultPoint& pattern1, const ResultPoint& pattern2);
    static float crossProductZ(const ResultPoint& pointA, const ResultPoint& pointB, const ResultPoint& pointC);

    /// Orders the first three entries as A, B, C with B opposite the longest side and
    /// crossProductZ(A, B, C) >= 0. The span must hold at least three points.
    template <typename Point>
    static void orderBestPatterns(std::span<Point> patterns);

private:
    float x_ = 0;
    float y_ = 0;
};

template <typename Point>
void ResultPoint::orderBestPatterns(std::span<Point> patterns)
{
    const float zeroOneDistance = distance(patterns[0], patterns[1]);
    const float oneTwoDistance = distance(patterns[1], patterns[2]);
    const float zeroTwoDistance = distance(patterns[0], patterns[2]);
    Point pointA, pointB, pointC;
    if (oneTwoDistance >= zeroOneDistance && oneTwoDistance >= zeroTwoDistance) {
        pointB = patterns[0];
        pointA = patterns[1];
        pointC = patterns[2];
    } else if (zeroTwoDistance >= oneTwoDistance && zeroTwoDistance >= zeroOneDistance) {
        pointB = patterns[1];
        pointA = patterns[0];
        pointC = patterns[2];
    } else {
        pointB = patterns[2];
        pointA = patterns[0];
        pointC = patterns[1];
    }
    if (crossProductZ(pointA, pointB, pointC) < 0.0f)
        std::swap(pointA, pointC);
    patterns[0] = pointA;
    patterns[1] = pointB;
    patterns[2] = pointC;
}

/// Receives candidate points while a reader searches; nullopt after each reader that failed.
using ResultPointCallback = std::function<void(const std::optional<ResultPoint>&)>;

} // namespace Barvik
