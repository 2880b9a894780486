#include "barvik/qrcode/detector/FinderOutline.h"

#include "barvik/common/detector/LineFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Barvik::QrCode::Internal {

namespace {

constexpr int RAYS = 64;
// Rays that must reach the outer edge: a few may be lost to noise or a touching dark blob.
constexpr int MIN_RAYS = 40;
// How far a ray looks, in module sizes: a corner lies 4.95 modules out, more on the near side
// of a symbol seen at an angle, where the finder's own module estimate is too small.
constexpr float REACH_MODULES = 8.0f;
constexpr float STEP = 0.5f;

using Point = Common::PointF;
using Line = Common::FittedLine;

float distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Where the ray from `centre` along (dx, dy) leaves the finder's outer dark ring: the third
// change of colour (core, light ring, dark ring, outside) counted from the dark core.
std::optional<Point> outerEdge(const Common::BitMatrix& image, Point centre, float dx, float dy, float reach)
{
    const auto dark = [&](float t) -> std::optional<bool> {
        const float x = centre.x + t * dx;
        const float y = centre.y + t * dy;
        if (!(x >= 0.0f && y >= 0.0f && x < static_cast<float>(image.Width()) && y < static_cast<float>(image.Height())))
            return std::nullopt;
        return image.get(static_cast<int>(x), static_cast<int>(y));
    };
    std::optional<bool> previous = dark(0.0f);
    if (!previous || !*previous)
        return std::nullopt;
    int changes = 0;
    for (float t = STEP; t <= reach; t += STEP) {
        const std::optional<bool> current = dark(t);
        if (!current)
            return std::nullopt;
        if (*current != *previous && ++changes == 3) {
            const float edge = t - STEP / 2.0f;
            return Point{centre.x + edge * dx, centre.y + edge * dy};
        }
        previous = current;
    }
    return std::nullopt;
}

// Signed distance of `p` from the line through `a` and `b` (positive on the left).
float side(Point a, Point b, Point p)
{
    const float length = distance(a, b);
    return ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
}

// Solves the n x n system held row by row in `m` (n + 1 columns, the last the right-hand side)
// by Gaussian elimination with partial pivoting; false when singular.
template <size_t N>
bool solve(std::array<std::array<double, N + 1>, N>& m, std::array<double, N>& x)
{
    for (size_t col = 0; col < N; ++col) {
        size_t pivot = col;
        for (size_t row = col + 1; row < N; ++row)
            if (std::abs(m[row][col]) > std::abs(m[pivot][col]))
                pivot = row;
        if (!(std::abs(m[pivot][col]) > 1e-12))
            return false;
        std::swap(m[col], m[pivot]);
        for (size_t row = col + 1; row < N; ++row) {
            const double factor = m[row][col] / m[col][col];
            for (size_t k = col; k <= N; ++k)
                m[row][k] -= factor * m[col][k];
        }
    }
    for (size_t col = N; col-- > 0;) {
        double sum = m[col][N];
        for (size_t k = col + 1; k < N; ++k)
            sum -= m[col][k] * x[k];
        x[col] = sum / m[col][col];
    }
    return true;
}

} // namespace

std::optional<FinderOutline> traceFinderOutline(const Common::BitMatrix& image, const FinderPattern& pattern)
{
    const Point centre{pattern.X(), pattern.Y()};
    const float moduleSize = pattern.EstimatedModuleSize();
    if (!(moduleSize > 0.0f))
        return std::nullopt;
    const float reach = REACH_MODULES * moduleSize;

    std::vector<Point> edge;
    std::vector<float> angles;
    edge.reserve(RAYS);
    for (int ray = 0; ray < RAYS; ++ray) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(ray) / RAYS;
        if (const std::optional<Point> point = outerEdge(image, centre, std::cos(angle), std::sin(angle), reach)) {
            edge.push_back(*point);
            angles.push_back(angle);
        }
    }
    if (edge.size() < MIN_RAYS)
        return std::nullopt;

    // Corners: the edge point farthest out, the one farthest from it, and on either side of the
    // diagonal between them, the two farthest from it.
    const auto farthestFrom = [&](Point from) {
        return *std::max_element(edge.begin(), edge.end(),
                                 [&](const Point& a, const Point& b) { return distance(from, a) < distance(from, b); });
    };
    const Point first = farthestFrom(centre);
    const Point opposite = farthestFrom(first);
    const float diagonal = distance(first, opposite);
    if (!(diagonal > 4.0f))
        return std::nullopt;
    Point left = first, right = first;
    float mostLeft = 0.0f, mostRight = 0.0f;
    for (const Point& p : edge) {
        const float s = side(first, opposite, p);
        if (s > mostLeft) {
            mostLeft = s;
            left = p;
        }
        if (s < mostRight) {
            mostRight = s;
            right = p;
        }
    }
    // A square seen at any reasonable angle keeps both of its other corners well off the diagonal.
    if (!(mostLeft > 0.25f * diagonal && -mostRight > 0.25f * diagonal))
        return std::nullopt;
    std::array<Point, 4> corners{first, left, opposite, right};

    // Each side refined by a line through its edge points away from the corners; the corners are
    // where neighbouring lines meet.
    std::array<Line, 4> lines{};
    for (size_t i = 0; i < 4; ++i) {
        const Point a = corners[i];
        const Point b = corners[(i + 1) % 4];
        const float length = distance(a, b);
        std::vector<Point> along;
        for (const Point& p : edge) {
            // On this side: near the segment and away from both ends.
            if (std::abs(side(a, b, p)) < 0.15f * length && distance(p, a) > 0.2f * length &&
                distance(p, b) > 0.2f * length && distance(p, a) + distance(p, b) < 1.2f * length)
                along.push_back(p);
        }
        if (along.size() < 3)
            return std::nullopt;
        std::optional<Line> line = Common::fitLine(along);
        if (!line)
            return std::nullopt;
        // Once more without the points far off the first line: near a sharp corner some of them
        // belong to the neighbouring side.
        std::erase_if(along, [&](const Point& p) { return Common::distanceTo(*line, p) > 1.0f; });
        if (along.size() >= 3)
            line = Common::fitLine(along);
        lines[i] = *line;
    }
    FinderOutline outline;
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<Point> corner = Common::intersect(lines[(i + 3) % 4], lines[i]);
        // A refined corner stays near the traced one, or the lines were fitted to something else.
        if (!corner || distance(*corner, corners[i]) > 1.5f * moduleSize + 1.0f)
            return std::nullopt;
        outline[i] = ResultPoint(corner->x, corner->y);
    }
    // In order of angle around the centre.
    std::sort(outline.begin(), outline.end(), [&](const ResultPoint& a, const ResultPoint& b) {
        return std::atan2(a.Y() - centre.y, a.X() - centre.x) < std::atan2(b.Y() - centre.y, b.X() - centre.x);
    });
    return outline;
}

std::optional<std::array<GridCorrespondence, 12>> matchOutlineCorners(const FinderPatternInfo& info,
                                                                      const std::array<FinderOutline, 3>& outlines,
                                                                      int dimension)
{
    // The affine map through the three centres (3.5 modules in from the symbol's corners) tells
    // which traced corner is which: they lie 90 degrees apart around each centre.
    const float span = static_cast<float>(dimension) - 7.0f;
    const FinderPattern& topLeft = info.TopLeft();
    const float ux = (info.TopRight().X() - topLeft.X()) / span;
    const float uy = (info.TopRight().Y() - topLeft.Y()) / span;
    const float vx = (info.BottomLeft().X() - topLeft.X()) / span;
    const float vy = (info.BottomLeft().Y() - topLeft.Y()) / span;
    const auto predict = [&](float mx, float my) {
        return Point{topLeft.X() + (mx - 3.5f) * ux + (my - 3.5f) * vx, topLeft.Y() + (mx - 3.5f) * uy + (my - 3.5f) * vy};
    };
    const float far = static_cast<float>(dimension) - 7.0f;
    // Outlines in the order bottom-left, top-left, top-right, like the info's patterns.
    const std::array<Point, 3> origins{Point{0.0f, far}, Point{0.0f, 0.0f}, Point{far, 0.0f}};
    std::array<GridCorrespondence, 12> matched{};
    for (size_t finder = 0; finder < 3; ++finder) {
        std::array<bool, 4> used{};
        for (size_t corner = 0; corner < 4; ++corner) {
            const float mx = origins[finder].x + ((corner == 1 || corner == 2) ? 7.0f : 0.0f);
            const float my = origins[finder].y + (corner >= 2 ? 7.0f : 0.0f);
            const Point expected = predict(mx, my);
            size_t nearest = 0;
            for (size_t i = 1; i < 4; ++i)
                if (distance(expected, Point{outlines[finder][i].X(), outlines[finder][i].Y()}) <
                    distance(expected, Point{outlines[finder][nearest].X(), outlines[finder][nearest].Y()}))
                    nearest = i;
            if (used[nearest])
                return std::nullopt;
            used[nearest] = true;
            matched[4 * finder + corner] = {mx, my, outlines[finder][nearest].X(), outlines[finder][nearest].Y()};
        }
    }
    return matched;
}

std::optional<FittedGrid> fitGrid(std::span<const GridCorrespondence> correspondences)
{
    if (correspondences.size() < 4)
        return std::nullopt;
    // Normalised coordinates keep the normal equations well conditioned: module coordinates and
    // image coordinates each centred and scaled to an average distance of about one.
    struct Normalisation {
        double cx = 0, cy = 0, scale = 1;
    };
    const auto normalisation = [&](auto x, auto y) {
        Normalisation n;
        for (const GridCorrespondence& c : correspondences) {
            n.cx += x(c);
            n.cy += y(c);
        }
        n.cx /= static_cast<double>(correspondences.size());
        n.cy /= static_cast<double>(correspondences.size());
        double spread = 0;
        for (const GridCorrespondence& c : correspondences)
            spread += std::hypot(x(c) - n.cx, y(c) - n.cy);
        spread /= static_cast<double>(correspondences.size());
        n.scale = spread > 0 ? 1.0 / spread : 1.0;
        return n;
    };
    const Normalisation grid = normalisation([](const GridCorrespondence& c) { return double{c.moduleX}; },
                                             [](const GridCorrespondence& c) { return double{c.moduleY}; });
    const Normalisation picture = normalisation([](const GridCorrespondence& c) { return double{c.imageX}; },
                                                [](const GridCorrespondence& c) { return double{c.imageY}; });

    // x = (h0 u + h1 v + h2) / (h6 u + h7 v + 1), y = (h3 u + h4 v + h5) / (h6 u + h7 v + 1),
    // multiplied out: two linear equations per correspondence, solved by normal equations.
    std::array<std::array<double, 9>, 8> normal{};
    for (const GridCorrespondence& c : correspondences) {
        const double u = (c.moduleX - grid.cx) * grid.scale;
        const double v = (c.moduleY - grid.cy) * grid.scale;
        const double x = (c.imageX - picture.cx) * picture.scale;
        const double y = (c.imageY - picture.cy) * picture.scale;
        const std::array<std::array<double, 9>, 2> rows{{{u, v, 1, 0, 0, 0, -u * x, -v * x, x},
                                                         {0, 0, 0, u, v, 1, -u * y, -v * y, y}}};
        for (const auto& row : rows)
            for (size_t i = 0; i < 8; ++i)
                for (size_t k = 0; k < 9; ++k)
                    normal[i][k] += row[i] * row[k];
    }
    std::array<double, 8> h{};
    if (!solve<8>(normal, h))
        return std::nullopt;

    const auto map = [&](double mx, double my) -> std::optional<Point> {
        const double u = (mx - grid.cx) * grid.scale;
        const double v = (my - grid.cy) * grid.scale;
        const double w = h[6] * u + h[7] * v + 1;
        if (!(std::abs(w) > 1e-9))
            return std::nullopt;
        return Point{static_cast<float>((h[0] * u + h[1] * v + h[2]) / w / picture.scale + picture.cx),
                     static_cast<float>((h[3] * u + h[4] * v + h[5]) / w / picture.scale + picture.cy)};
    };
    double squares = 0;
    for (const GridCorrespondence& c : correspondences) {
        const std::optional<Point> p = map(c.moduleX, c.moduleY);
        if (!p)
            return std::nullopt;
        squares += double{distance(*p, Point{c.imageX, c.imageY})} * distance(*p, Point{c.imageX, c.imageY});
    }
    // The fitted map as the transform of the square of module coordinates the points span.
    float extent = 0.0f;
    for (const GridCorrespondence& c : correspondences)
        extent = std::max({extent, c.moduleX, c.moduleY});
    if (!(extent > 0.0f))
        return std::nullopt;
    const std::optional<Point> p0 = map(0, 0), p1 = map(extent, 0), p2 = map(extent, extent), p3 = map(0, extent);
    if (!p0 || !p1 || !p2 || !p3)
        return std::nullopt;
    return FittedGrid{Common::PerspectiveTransform::quadrilateralToQuadrilateral(
                          0, 0, extent, 0, extent, extent, 0, extent, p0->x, p0->y, p1->x, p1->y, p2->x, p2->y, p3->x, p3->y),
                      static_cast<float>(std::sqrt(squares / static_cast<double>(correspondences.size())))};
}

} // namespace Barvik::QrCode::Internal
