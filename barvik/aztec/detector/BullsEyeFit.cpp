#include "barvik/aztec/detector/BullsEyeFit.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/common/detector/LineFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Barvik::Aztec::Internal {
namespace {

constexpr int RAYS = 64;
// Dark centre, light, dark, light: the fourth change of colour is the edge wanted.
constexpr int EDGE_TRANSITIONS = 4;
constexpr float EDGE_RADIUS_MODULES = 3.5f;

using Vec = Common::PointF;
using Line = Common::FittedLine;
using Common::distanceTo;
using Common::fitLine;
using Common::intersect;

Vec rotate(Vec v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The edge point of one ray, relative to the centre, or nullopt.
BARVIK_LEAF_LOOP
std::optional<Vec> edgeOnRay(const Common::BitMatrix& image, float originX, float originY, float angle,
                             float moduleSize)
{
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    constexpr float STEP = 0.5f;
    const float maxT = moduleSize * (EDGE_RADIUS_MODULES * 1.5f + 1.0f);
    // A change counts only when the new colour holds for a third of a module.
    const int holdSteps = std::max(1, static_cast<int>(moduleSize / 3.0f / STEP));
    const auto sample = [&](float t, bool& color) {
        const float px = originX + t * dx;
        const float py = originY + t * dy;
        if (!(px >= 0.0f && py >= 0.0f && px < static_cast<float>(image.Width()) && py < static_cast<float>(image.Height())))
            return false;
        color = image.get(static_cast<int>(px), static_cast<int>(py));
        return true;
    };
    bool current = false;
    if (!sample(0.0f, current) || !current)
        return std::nullopt;
    int transitions = 0;
    for (float t = STEP; t < maxT; t += STEP) {
        bool color = false;
        if (!sample(t, color))
            return std::nullopt;
        if (color == current)
            continue;
        bool holds = true;
        for (int k = 1; k <= holdSteps && holds; ++k) {
            bool ahead = false;
            holds = sample(t + static_cast<float>(k) * STEP, ahead) && ahead == color;
        }
        if (!holds)
            continue;
        current = color;
        if (++transitions == EDGE_TRANSITIONS) {
            const float edge = t - STEP / 2.0f;
            return Vec{edge * dx, edge * dy};
        }
    }
    return std::nullopt;
}

BARVIK_LEAF_LOOP
float chebyshevSpread(const std::vector<Vec>& points, float angle, float& meanNorm)
{
    float sum = 0.0f;
    float sumSquares = 0.0f;
    for (const Vec& p : points) {
        const Vec r = rotate(p, -angle);
        const float norm = std::max(std::abs(r.x), std::abs(r.y));
        sum += norm;
        sumSquares += norm * norm;
    }
    const float n = static_cast<float>(points.size());
    meanNorm = sum / n;
    return sumSquares / n - meanNorm * meanNorm;
}

// The ring edge points about the origin, or fewer than half the rays' worth when the bull's-eye
// is not there.
std::vector<Vec> edgePoints(const Common::BitMatrix& image, float originX, float originY, float moduleSize)
{
    std::vector<Vec> points;
    points.reserve(RAYS);
    for (int k = 0; k < RAYS; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / RAYS;
        if (const std::optional<Vec> edge = edgeOnRay(image, originX, originY, angle, moduleSize))
            points.push_back(*edge);
    }
    return points;
}

struct Turn {
    float angle = 0.0f;
    float meanNorm = 0.0f;
};

// The turn under which the points lie closest to one square about the centre.
Turn bestTurn(const std::vector<Vec>& points)
{
    constexpr float DEGREE = std::numbers::pi_v<float> / 180.0f;
    Turn best;
    float bestSpread = 0.0f;
    for (float step : {1.0f, 0.25f}) {
        const float from = step == 1.0f ? -45.0f : best.angle / DEGREE - 1.0f;
        const float to = step == 1.0f ? 45.0f : best.angle / DEGREE + 1.0f;
        bool first = true;
        for (float degrees = from; degrees < to; degrees += step) {
            float norm = 0.0f;
            const float spread = chebyshevSpread(points, degrees * DEGREE, norm);
            if (first || spread < bestSpread) {
                first = false;
                bestSpread = spread;
                best = {degrees * DEGREE, norm};
            }
        }
    }
    return best;
}

// Side of the turned square a point lies on: right, bottom, left, top.
int sideOf(Vec turned)
{
    if (std::abs(turned.x) >= std::abs(turned.y))
        return turned.x > 0 ? 0 : 2;
    return turned.y > 0 ? 1 : 3;
}

// The points' line, fitted again without those far from the first fit (noise, a broken ring).
std::optional<Line> fitLineRobustly(std::vector<Vec> points, float tolerance)
{
    std::optional<Line> line = fitLine(points);
    for (int round = 0; round < 2 && line; ++round) {
        std::erase_if(points, [&](Vec p) { return distanceTo(*line, p) > tolerance; });
        if (points.size() < 3)
            return std::nullopt;
        line = fitLine(points);
    }
    return line;
}

// The ring edge points about the pixel centre of `center` and the turn of the square they best
// fit; nullopt when too few rays found an edge.
struct RingEdges {
    float originX;
    float originY;
    std::vector<Vec> points;
    Turn turn;
};

std::optional<RingEdges> measureRingEdges(const Common::BitMatrix& image, Detector::Point center, float moduleSize)
{
    if (!(moduleSize >= 1.0f))
        return std::nullopt;
    RingEdges edges{static_cast<float>(center.X) + 0.5f, static_cast<float>(center.Y) + 0.5f, {}, {}};
    edges.points = edgePoints(image, edges.originX, edges.originY, moduleSize);
    if (edges.points.size() < RAYS / 2)
        return std::nullopt;
    edges.turn = bestTurn(edges.points);
    return edges;
}

} // namespace

std::optional<std::array<ResultPoint, 4>> fitBullsEye(const Common::BitMatrix& image, Detector::Point center,
                                                      float moduleSize, int modulesOut)
{
    const std::optional<RingEdges> edges = measureRingEdges(image, center, moduleSize);
    if (!edges)
        return std::nullopt;
    const auto& [originX, originY, points, turn] = *edges;
    const float bestAngle = turn.angle;
    const float meanNorm = turn.meanNorm;

    // Each side from its own points, outliers (noise, a broken ring) left out.
    float sums[4] = {0, 0, 0, 0}; // right, bottom, left, top
    int counts[4] = {0, 0, 0, 0};
    for (const Vec& p : points) {
        const Vec r = rotate(p, -bestAngle);
        const float norm = std::max(std::abs(r.x), std::abs(r.y));
        if (std::abs(norm - meanNorm) > 0.5f * moduleSize)
            continue;
        const int side = sideOf(r);
        sums[side] += side % 2 == 0 ? r.x : r.y;
        ++counts[side];
    }
    for (const int count : counts) {
        if (count < 3)
            return std::nullopt;
    }
    const float right = sums[0] / static_cast<float>(counts[0]);
    const float bottom = sums[1] / static_cast<float>(counts[1]);
    const float left = sums[2] / static_cast<float>(counts[2]);
    const float top = sums[3] / static_cast<float>(counts[3]);
    const float moduleX = (right - left) / (2.0f * EDGE_RADIUS_MODULES);
    const float moduleY = (bottom - top) / (2.0f * EDGE_RADIUS_MODULES);
    const float midX = (right + left) / 2.0f;
    const float midY = (bottom + top) / 2.0f;
    if (!(moduleX > 0.5f && moduleY > 0.5f))
        return std::nullopt;

    const float out = static_cast<float>(modulesOut);
    const std::array<Vec, 4> corners{Vec{midX + out * moduleX, midY - out * moduleY},
                                     Vec{midX + out * moduleX, midY + out * moduleY},
                                     Vec{midX - out * moduleX, midY + out * moduleY},
                                     Vec{midX - out * moduleX, midY - out * moduleY}};
    std::array<ResultPoint, 4> result;
    for (size_t i = 0; i < 4; ++i) {
        const Vec p = rotate(corners[i], bestAngle);
        result[i] = ResultPoint(originX + p.x, originY + p.y);
    }
    return result;
}

std::optional<Common::PerspectiveTransform> fitBullsEyeQuad(const Common::BitMatrix& image, Detector::Point center,
                                                            float moduleSize)
{
    const std::optional<RingEdges> edges = measureRingEdges(image, center, moduleSize);
    if (!edges)
        return std::nullopt;
    const auto& [originX, originY, points, turn] = *edges;

    // Seen at an angle, near sides look longer and lie further out than far ones: the tolerance
    // around the mean is wider than for the square fit, and each side gets its own line.
    std::array<std::vector<Vec>, 4> sides; // right, bottom, left, top
    for (const Vec& p : points) {
        const Vec r = rotate(p, -turn.angle);
        const float norm = std::max(std::abs(r.x), std::abs(r.y));
        if (std::abs(norm - turn.meanNorm) > 0.3f * turn.meanNorm)
            continue;
        const int side = sideOf(r);
        // Points next to a corner belong to either side; leave them out.
        if (std::abs(std::abs(r.x) - std::abs(r.y)) < 0.15f * norm)
            continue;
        sides[static_cast<size_t>(side)].push_back(p);
    }
    std::array<Line, 4> lines;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Line> line = fitLineRobustly(sides[i], 0.25f * moduleSize + 0.5f);
        if (!line)
            return std::nullopt;
        lines[i] = *line;
    }
    // Corners of the edge square: top-left, top-right, bottom-right, bottom-left.
    std::array<Vec, 4> corners;
    constexpr std::array<std::pair<size_t, size_t>, 4> MEETING{{{3, 2}, {3, 0}, {1, 0}, {1, 2}}};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Vec> corner = intersect(lines[MEETING[i].first], lines[MEETING[i].second]);
        if (!corner || std::hypot(corner->x, corner->y) > 3.0f * turn.meanNorm)
            return std::nullopt;
        corners[i] = {originX + corner->x, originY + corner->y};
    }
    constexpr float R = EDGE_RADIUS_MODULES;
    return Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        -R, -R, R, -R, R, R, -R, R, corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y,
        corners[3].x, corners[3].y);
}

} // namespace Barvik::Aztec::Internal
