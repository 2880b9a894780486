#include "barvik/datamatrix/detector/FinderEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace Barvik::Datamatrix::Internal {

namespace {

struct Vec {
    float x;
    float y;
};

Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(float s, Vec a) { return {s * a.x, s * a.y}; }
float cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

struct Line {
    Vec point;
    Vec direction; // unit length
};

// The shortest pixel distance a finder edge must span.
constexpr float MIN_EDGE_PIXELS = 8.0f;
// Share of the hull's diagonal each finder edge spans at least (a rectangle's short side included);
// the slimmest rectangles (8 x 32 and the like) need the second, looked at with the ragged edges.
constexpr float MIN_EDGE_SHARE = 0.25f;
constexpr float MIN_SLIM_EDGE_SHARE = 0.18f;
// |cos| of the angle between the finder edges: up to 45 degrees off square allows tilted views.
constexpr float MAX_EDGE_COS = 0.7f;
// Share of dark samples just inside a solid finder edge, and inside a ragged one.
constexpr float MIN_SOLID_SHARE = 0.8f;
constexpr float MIN_RAGGED_SHARE = 0.65f;
// Points along a side searched for its edge, at most.
constexpr int MAX_EDGE_SAMPLES = 160;

// Andrew's monotone chain; counter-clockwise in image coordinates (y down) means clockwise on screen.
std::vector<Vec> convexHull(std::vector<PixelCorner> points)
{
    std::sort(points.begin(), points.end(),
              [](const PixelCorner& a, const PixelCorner& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const PixelCorner& a, const PixelCorner& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3)
        return {};
    const auto turn = [](const PixelCorner& o, const PixelCorner& a, const PixelCorner& b) {
        return static_cast<int64_t>(a.x - o.x) * (b.y - o.y) - static_cast<int64_t>(a.y - o.y) * (b.x - o.x);
    };
    std::vector<PixelCorner> hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    std::vector<Vec> result;
    for (size_t i = 0; i + 1 < k; ++i)
        result.push_back({static_cast<float>(hull[i].x), static_cast<float>(hull[i].y)});
    return result;
}

float distanceToLine(Vec p, Vec a, Vec b)
{
    const float len = length(b - a);
    return len > 0.0f ? std::abs(cross(b - a, p - a)) / len : length(p - a);
}

// Drops the vertex that deviates least from its neighbours' chord until every one deviates more
// than `tolerance`: the staircase of a tilted pixel edge becomes one straight side.
std::vector<Vec> simplify(std::vector<Vec> polygon, float tolerance)
{
    while (polygon.size() > 4) {
        size_t best = 0;
        float bestDeviation = tolerance;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const Vec& prev = polygon[(i + polygon.size() - 1) % polygon.size()];
            const Vec& next = polygon[(i + 1) % polygon.size()];
            const float deviation = distanceToLine(polygon[i], prev, next);
            if (deviation < bestDeviation) {
                bestDeviation = deviation;
                best = i;
            }
        }
        if (bestDeviation >= tolerance)
            break;
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(best));
    }
    return polygon;
}

bool darkAt(const Common::BitMatrix& image, Vec p)
{
    const float x = std::floor(p.x);
    const float y = std::floor(p.y);
    if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(image.Width()) && y < static_cast<float>(image.Height())))
        return false;
    return image.get(static_cast<int>(x), static_cast<int>(y));
}

Line fitLine(const std::vector<Vec>& points, Vec previousDirection)
{
    Vec mean{0, 0};
    for (const Vec& p : points)
        mean = mean + (1.0f / static_cast<float>(points.size())) * p;
    float xx = 0, xy = 0, yy = 0;
    for (const Vec& p : points) {
        const Vec d = p - mean;
        xx += d.x * d.x;
        xy += d.x * d.y;
        yy += d.y * d.y;
    }
    const float angle = 0.5f * std::atan2(2.0f * xy, xx - yy);
    Vec direction{std::cos(angle), std::sin(angle)};
    if (dot(direction, previousDirection) < 0.0f)
        direction = -1.0f * direction;
    return {mean, direction};
}

// The side of the symbol near the chord from `a` to `b`: the outermost dark pixel is searched
// across the chord at every pixel along it, and a line fitted through those edge points, dropping
// the ones that lie a module inside (light clock modules show the row below).
std::optional<Line> fitSide(const Common::BitMatrix& image, Vec a, Vec b, Vec inside, std::vector<Vec>& edge)
{
    const Vec chord = b - a;
    const float chordLength = length(chord);
    if (chordLength < 2.0f)
        return std::nullopt;
    const Vec unit = (1.0f / chordLength) * chord;
    Vec outward{-unit.y, unit.x};
    if (dot(outward, inside - a) > 0.0f)
        outward = -1.0f * outward;
    const float window = std::max(2.0f, 0.025f * chordLength);
    const int samples = std::min(MAX_EDGE_SAMPLES, static_cast<int>(chordLength));
    edge.clear();
    for (int i = 0; i < samples; ++i) {
        const float t = 0.05f + 0.9f * (static_cast<float>(i) + 0.5f) / static_cast<float>(samples);
        const Vec onChord = a + t * chord;
        for (float depth = -window; depth <= window; depth += 0.5f) {
            const Vec p = onChord + (-depth) * outward;
            if (darkAt(image, p)) {
                edge.push_back(p + 0.25f * outward);
                break;
            }
        }
    }
    if (edge.size() < 4)
        return std::nullopt;
    Line line = fitLine(edge, unit);
    for (const float keepInside : {2.0f, 1.0f, 0.75f}) {
        const Vec normal{-line.direction.y, line.direction.x};
        const float sign = dot(normal, outward) >= 0.0f ? 1.0f : -1.0f;
        const auto inner = std::remove_if(edge.begin(), edge.end(), [&](const Vec& p) {
            return sign * dot(normal, p - line.point) < -keepInside;
        });
        edge.erase(inner, edge.end());
        if (edge.size() < 4)
            return std::nullopt;
        line = fitLine(edge, line.direction);
    }
    return line;
}

std::optional<Vec> intersect(const Line& l1, const Line& l2)
{
    const float denominator = cross(l1.direction, l2.direction);
    if (std::abs(denominator) < 0.2f) // nearly parallel sides make no corner
        return std::nullopt;
    const float t = cross(l2.point - l1.point, l2.direction) / denominator;
    return l1.point + t * l1.direction;
}

// Share of dark pixels along the middle of the edge from `from` to `to`, `inset` pixels towards
// `inside`.
float solidShare(const Common::BitMatrix& image, Vec from, Vec to, Vec inside, float inset)
{
    const Vec edge = to - from;
    const float edgeLength = length(edge);
    Vec normal{-edge.y / edgeLength, edge.x / edgeLength};
    if (dot(normal, inside - from) < 0.0f)
        normal = -1.0f * normal;
    const int samples = std::max(4, static_cast<int>(edgeLength));
    int dark = 0;
    for (int i = 0; i < samples; ++i) {
        const float t = 0.1f + 0.8f * (static_cast<float>(i) + 0.5f) / static_cast<float>(samples);
        dark += darkAt(image, from + t * edge + inset * normal) ? 1 : 0;
    }
    return static_cast<float>(dark) / static_cast<float>(samples);
}

struct ClockRuns {
    int count = 0;           // runs of equal colour along the line
    float irregularity = 0;  // spread of the inner run lengths over their mean
};

// Runs along the clock edge from `from` (a finder corner) to `to` (the top-right corner), `inset`
// pixels towards `inside` and from both ends.
ClockRuns clockRuns(const Common::BitMatrix& image, Vec from, Vec to, Vec inside, float inset)
{
    const Vec edge = to - from;
    const float edgeLength = length(edge);
    const Vec unit = (1.0f / edgeLength) * edge;
    Vec normal{-unit.y, unit.x};
    if (dot(normal, inside - from) < 0.0f)
        normal = -1.0f * normal;
    const Vec start = from + inset * unit + inset * normal;
    const int steps = static_cast<int>(2.0f * (edgeLength - 2.0f * inset));
    // Inner runs only: the first and last are cut by the inset.
    int runs = 1, runLength = 1;
    float sum = 0, sumSquares = 0;
    int inner = 0;
    bool last = darkAt(image, start);
    for (int i = 1; i <= steps; ++i) {
        const bool dark = darkAt(image, start + (0.5f * static_cast<float>(i)) * unit);
        if (dark == last) {
            ++runLength;
            continue;
        }
        if (runs > 1) {
            sum += static_cast<float>(runLength);
            sumSquares += static_cast<float>(runLength * runLength);
            ++inner;
        }
        ++runs;
        runLength = 1;
        last = dark;
    }
    ClockRuns result{runs, 1e9f};
    if (inner >= 4) {
        const float mean = sum / static_cast<float>(inner);
        const float variance = std::max(0.0f, sumSquares / static_cast<float>(inner) - mean * mean);
        result.irregularity = std::sqrt(variance) / mean;
    }
    return result;
}

// Modules along a clock edge: the depth whose runs are most even lies in the clock row, whose
// modules alternate; rows of data, blur and pixel steps give uneven runs.
int countModules(const Common::BitMatrix& image, Vec from, Vec to, Vec inside)
{
    const float edgeLength = length(to - from);
    // A symbol is at most 144 modules and at least 8 across; half a module lies in between.
    const float maxInset = edgeLength / 14.0f + 0.5f;
    ClockRuns best;
    best.irregularity = 1e9f;
    for (float inset = 0.5f; inset <= maxInset; inset += std::max(0.35f, 0.1f * inset)) {
        const ClockRuns runs = clockRuns(image, from, to, inside, inset);
        if (runs.irregularity < best.irregularity)
            best = runs;
    }
    return best.count;
}

} // namespace

std::vector<SymbolOutline> findSymbolOutlines(const Common::BitMatrix& image, const DarkComponent& component,
                                              EdgeStrength strength)
{
    std::vector<SymbolOutline> outlines;
    const std::vector<Vec> hull = convexHull(component.rowEnds);
    if (hull.size() < 4)
        return outlines;
    const float diagonal = std::hypot(static_cast<float>(component.maxX - component.minX + 1),
                                      static_cast<float>(component.maxY - component.minY + 1));
    const std::vector<Vec> polygon = simplify(hull, std::max(1.5f, 0.03f * diagonal));
    const size_t n = polygon.size();
    if (n < 4)
        return outlines;
    Vec centre{0, 0};
    for (const Vec& p : polygon)
        centre = centre + (1.0f / static_cast<float>(n)) * p;

    struct Candidate {
        size_t corner;
        float score;
    };
    std::vector<Candidate> candidates;
    const float minEdge = std::max(MIN_EDGE_PIXELS, MIN_EDGE_SHARE * diagonal);
    const float minSlimEdge = std::max(MIN_EDGE_PIXELS, MIN_SLIM_EDGE_SHARE * diagonal);
    for (size_t i = 0; i < n; ++i) {
        const Vec& corner = polygon[i];
        const Vec& prev = polygon[(i + n - 1) % n];
        const Vec& next = polygon[(i + 1) % n];
        const float prevLength = length(prev - corner);
        const float nextLength = length(next - corner);
        if (prevLength < minSlimEdge || nextLength < minSlimEdge)
            continue;
        const bool longEdges = prevLength >= minEdge && nextLength >= minEdge;
        if (strength == EdgeStrength::Strong && !longEdges)
            continue;
        if (std::abs(dot(prev - corner, next - corner)) > MAX_EDGE_COS * prevLength * nextLength)
            continue;
        // Just inside the edge: a thin symbol edge is only a module (1.5 pixels and more) wide.
        const float share = std::min(solidShare(image, corner, prev, centre, 0.75f),
                                     solidShare(image, corner, next, centre, 0.75f));
        const bool strong = longEdges && share >= MIN_SOLID_SHARE;
        if (strength == EdgeStrength::Strong ? strong : !strong && share >= MIN_RAGGED_SHARE)
            candidates.push_back({i, share * (prevLength + nextLength)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });

    const float margin = 0.25f * diagonal;
    const auto inImage = [&](Vec p) {
        return p.x >= -2.0f && p.y >= -2.0f && p.x <= static_cast<float>(image.Width()) + 2.0f
               && p.y <= static_cast<float>(image.Height()) + 2.0f;
    };
    std::vector<Vec> edge;
    for (const Candidate& candidate : candidates) {
        const size_t i = candidate.corner;
        const Vec& corner = polygon[i];
        const Vec& prev = polygon[(i + n - 1) % n];
        const Vec& next = polygon[(i + 1) % n];
        const Vec& afterNext = polygon[(i + 2) % n];
        const Vec& beforePrev = polygon[(i + n - 2) % n];
        const auto prevArm = fitSide(image, corner, prev, centre, edge);
        const auto nextArm = fitSide(image, corner, next, centre, edge);
        const auto nextSide = fitSide(image, next, afterNext, centre, edge);
        const auto prevSide = fitSide(image, prev, beforePrev, centre, edge);
        if (!prevArm || !nextArm || !nextSide || !prevSide)
            continue;
        const auto finderCorner = intersect(*prevArm, *nextArm);
        const auto prevEnd = intersect(*prevArm, *prevSide);
        const auto nextEnd = intersect(*nextArm, *nextSide);
        const auto opposite = intersect(*prevSide, *nextSide);
        if (!finderCorner || !prevEnd || !nextEnd || !opposite)
            continue;
        if (length(*finderCorner - corner) > margin || length(*prevEnd - prev) > margin
            || length(*nextEnd - next) > margin || !inImage(*finderCorner) || !inImage(*prevEnd)
            || !inImage(*nextEnd) || !inImage(*opposite))
            continue;
        // The opposite corner must lie beyond the diagonal through the finder edge ends.
        if (cross(*nextEnd - *prevEnd, *opposite - *prevEnd) * cross(*nextEnd - *prevEnd, *finderCorner - *prevEnd)
            >= 0.0f)
            continue;
        // In image coordinates (y down) the top-left end lies clockwise on screen from the right end.
        const bool prevIsTop = cross(*nextEnd - *finderCorner, *prevEnd - *finderCorner) < 0.0f;
        const Vec topLeft = prevIsTop ? *prevEnd : *nextEnd;
        const Vec bottomRight = prevIsTop ? *nextEnd : *prevEnd;
        const Vec quadCentre = 0.25f * (*finderCorner + topLeft + bottomRight + *opposite);
        const int columns = countModules(image, topLeft, *opposite, quadCentre);
        const int rows = countModules(image, bottomRight, *opposite, quadCentre);
        outlines.push_back({ResultPoint(topLeft.x, topLeft.y), ResultPoint(finderCorner->x, finderCorner->y),
                            ResultPoint(bottomRight.x, bottomRight.y), ResultPoint(opposite->x, opposite->y), columns,
                            rows});
    }
    return outlines;
}

} // namespace Barvik::Datamatrix::Internal
