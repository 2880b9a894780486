#pragma once
// Straight lines fitted to edge points, and where two of them meet: the outlines of finder
// patterns and bull's-eyes are traced as points along their sides.

#include <cmath>
#include <optional>
#include <span>

namespace Barvik::Common {

struct PointF {
    float x;
    float y;
};

/// The line through `point` along `direction` (unit length).
struct FittedLine {
    PointF point;
    PointF direction;
};

/// Total least squares: the line closest to the points in perpendicular distance; nullopt for
/// fewer than two points.
inline std::optional<FittedLine> fitLine(std::span<const PointF> points)
{
    if (points.size() < 2)
        return std::nullopt;
    PointF mean{0.0f, 0.0f};
    for (const PointF& p : points) {
        mean.x += p.x;
        mean.y += p.y;
    }
    const float n = static_cast<float>(points.size());
    mean = {mean.x / n, mean.y / n};
    float xx = 0.0f;
    float xy = 0.0f;
    float yy = 0.0f;
    for (const PointF& p : points) {
        const float dx = p.x - mean.x;
        const float dy = p.y - mean.y;
        xx += dx * dx;
        xy += dx * dy;
        yy += dy * dy;
    }
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);
    return FittedLine{mean, {std::cos(angle), std::sin(angle)}};
}

inline float distanceTo(const FittedLine& line, PointF p)
{
    return std::abs((p.x - line.point.x) * line.direction.y - (p.y - line.point.y) * line.direction.x);
}

/// Where the two lines meet; nullopt when they are (nearly) parallel.
inline std::optional<PointF> intersect(const FittedLine& a, const FittedLine& b)
{
    const float denominator = a.direction.x * b.direction.y - a.direction.y * b.direction.x;
    if (!(std::abs(denominator) > 1e-3f))
        return std::nullopt;
    const float t = ((b.point.x - a.point.x) * b.direction.y - (b.point.y - a.point.y) * b.direction.x) / denominator;
    return PointF{a.point.x + t * a.direction.x, a.point.y + t * a.direction.y};
}

} // namespace Barvik::Common
