#include "barvik/aztec/detector/SymbolOutline.h"

#include "barvik/common/LeafLoop.h"

#include <cmath>
#include <vector>

namespace Barvik::Aztec::Internal {
namespace {

// Depths in modules, positive outside the estimated edge.
constexpr float STEP = 0.125f;
constexpr float START_DEPTH = -4.5f;
constexpr float END_DEPTH = 4.5f;
// A light run this long ends the symbol: longer than the light runs near its edge mostly are,
// shorter than the quiet zone.
constexpr float QUIET_RUN = 1.6f;
// Lines searched: depth at both ends of the side, within the sampled range.
constexpr float SEARCH_FROM = -4.0f;
constexpr float SEARCH_TO = 3.5f;
constexpr float SEARCH_STEP = 0.125f;
constexpr float INLIER_DISTANCE = 0.4f;
constexpr float OUTSIDE_DISTANCE = 0.6f;

struct EdgePoint {
    float along; // 0 ... 1 along the side
    float depth;
};

// Module coordinates of a point `depth` modules outside side `side` (top, right, bottom, left)
// at `along` (0 ... 1) of its length.
void sidePoint(int side, float dimension, float along, float depth, float& x, float& y)
{
    const float t = along * dimension;
    switch (side) {
    case 0: x = t; y = -depth; break;
    case 1: x = dimension + depth; y = t; break;
    case 2: x = t; y = dimension + depth; break;
    default: x = -depth; y = t; break;
    }
}

// Where the outermost dark run crossed by the ray ends, or nullopt.
std::optional<float> outerEdge(const Common::BitMatrix& image, const Common::PerspectiveTransform& transform,
                               int side, float dimension, float along)
{
    std::optional<float> lastDark;
    for (float depth = START_DEPTH; depth <= END_DEPTH; depth += STEP) {
        float point[2];
        sidePoint(side, dimension, along, depth, point[0], point[1]);
        transform.transformPoints(point);
        // Beyond the image border counts as light: a symbol may reach close to it.
        const bool inside = point[0] >= 0.0f && point[1] >= 0.0f && point[0] < static_cast<float>(image.Width()) &&
                            point[1] < static_cast<float>(image.Height());
        if (inside && image.get(static_cast<int>(point[0]), static_cast<int>(point[1])))
            lastDark = depth;
        else if (lastDark && depth - *lastDark > QUIET_RUN)
            return *lastDark + STEP / 2.0f;
    }
    // No quiet zone within reach: a dark surrounding, not an edge.
    return std::nullopt;
}

// A side's edge as depths at its start and end.
struct SideLine {
    float start = 0.0f;
    float end = 0.0f;
    float at(float along) const { return start + (end - start) * along; }
};

// The line with most edge points on it and few beyond it, refined by least squares over those on it.
BARVIK_LEAF_LOOP
std::optional<SideLine> fitSide(const std::vector<EdgePoint>& points, int minInliers)
{
    SideLine best;
    int bestScore = 0;
    for (float start = SEARCH_FROM; start <= SEARCH_TO; start += SEARCH_STEP) {
        for (float end = SEARCH_FROM; end <= SEARCH_TO; end += SEARCH_STEP) {
            const SideLine line{start, end};
            int score = 0;
            for (const EdgePoint& p : points) {
                const float offset = p.depth - line.at(p.along);
                if (std::abs(offset) < INLIER_DISTANCE)
                    ++score;
                else if (offset > OUTSIDE_DISTANCE)
                    --score;
            }
            if (score > bestScore) {
                bestScore = score;
                best = line;
            }
        }
    }
    if (bestScore < minInliers)
        return std::nullopt;
    // depth = start + (end - start) * along, by least squares over the inliers.
    double n = 0, sa = 0, sd = 0, saa = 0, sad = 0;
    for (const EdgePoint& p : points) {
        if (std::abs(p.depth - best.at(p.along)) >= INLIER_DISTANCE)
            continue;
        n += 1;
        sa += p.along;
        sd += p.depth;
        saa += static_cast<double>(p.along) * p.along;
        sad += static_cast<double>(p.along) * p.depth;
    }
    const double determinant = n * saa - sa * sa;
    if (!(determinant > 1e-6))
        return best;
    const double slope = (n * sad - sa * sd) / determinant;
    const double intercept = (sd - slope * sa) / n;
    return SideLine{static_cast<float>(intercept), static_cast<float>(intercept + slope)};
}

// A line a x + b y = c in module coordinates.
struct Line {
    float a, b, c;
};

Line toModuleLine(int side, float dimension, const SideLine& edge)
{
    const float slope = (edge.end - edge.start) / dimension;
    switch (side) {
    case 0: return {slope, 1.0f, -edge.start};                  // y = -(start + slope x)
    case 1: return {1.0f, -slope, dimension + edge.start};      // x = d + start + slope y
    case 2: return {-slope, 1.0f, dimension + edge.start};      // y = d + start + slope x
    default: return {1.0f, slope, -edge.start};                 // x = -(start + slope y)
    }
}

std::optional<ResultPoint> intersect(const Line& p, const Line& q)
{
    const float determinant = p.a * q.b - p.b * q.a;
    if (!(std::abs(determinant) > 1e-3f))
        return std::nullopt;
    return ResultPoint((p.c * q.b - p.b * q.c) / determinant, (p.a * q.c - p.c * q.a) / determinant);
}

} // namespace

std::optional<std::array<ResultPoint, 4>> fitSymbolOutline(const Common::BitMatrix& image,
                                                           const Common::PerspectiveTransform& moduleToImage,
                                                           int dimension)
{
    if (dimension < 15)
        return std::nullopt;
    const float size = static_cast<float>(dimension);
    std::array<Line, 4> lines{};
    std::vector<EdgePoint> points;
    points.reserve(static_cast<size_t>(dimension));
    for (int side = 0; side < 4; ++side) {
        points.clear();
        for (int module = 0; module < dimension; ++module) {
            const float along = (static_cast<float>(module) + 0.5f) / size;
            if (const std::optional<float> depth = outerEdge(image, moduleToImage, side, size, along))
                points.push_back({along, *depth});
        }
        // About half the outermost modules are dark.
        const std::optional<SideLine> edge = fitSide(points, dimension / 4);
        if (!edge)
            return std::nullopt;
        lines[static_cast<size_t>(side)] = toModuleLine(side, size, *edge);
    }
    // Corners (0,0), (d,0), (d,d), (0,d): left and top, top and right, right and bottom, bottom and left.
    std::array<float, 8> corners{};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<ResultPoint> corner = intersect(lines[(i + 3) % 4], lines[i]);
        if (!corner)
            return std::nullopt;
        corners[2 * i] = corner->X();
        corners[2 * i + 1] = corner->Y();
    }
    moduleToImage.transformPoints(corners);
    std::array<ResultPoint, 4> result;
    for (size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(corners[2 * i]) || !std::isfinite(corners[2 * i + 1]))
            return std::nullopt;
        result[i] = ResultPoint(corners[2 * i], corners[2 * i + 1]);
    }
    return result;
}

} // namespace Barvik::Aztec::Internal
