/*
 * Finds a Data Matrix symbol from four corner points and samples its modules into a grid. The
 * white rectangle search supplies the corners, or a caller passes them to detectFromCorners. That
 * method counts the colour changes along each side to pick out the solid finder edges, names the
 * corners, and moves the top-right corner out by one module. It then counts the modules and hands
 * the four corners to GridSampler. transitionsBetween, a Bresenham line walk, is the one measure
 * behind every decision here. A Detector keeps a pointer to its image, so the image must outlive
 * it.
 */
#include "barvik/datamatrix/detector/Detector.h"

#include "barvik/common/GridSampler.h"
#include "barvik/common/detector/MathUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace Barvik::Datamatrix::Internal {

using Common::Detector::MathUtils;

namespace {

// Rounds the Euclidean distance; when MathUtils::round gives no value, the callers treat the whole
// correction as failed.
std::optional<int> roundedDistance(const ResultPoint& a, const ResultPoint& b)
{
    return MathUtils::round(ResultPoint::distance(a, b));
}

// Rounds odd counts up to the next even one: 9 becomes 10, 10 stays 10.
int makeEven(int value)
{
    return (value & 1) == 1 ? value + 1 : value;
}

// The grid points run from 0.5 to dimension - 0.5, so each given corner is read as the centre of
// its corner module; with dimension 10 the x range is 0.5 to 9.5.
std::optional<Common::BitMatrix> sampleGrid(const Common::BitMatrix& image, const ResultPoint& topLeft,
                                            const ResultPoint& bottomLeft, const ResultPoint& bottomRight,
                                            const ResultPoint& topRight, int dimensionX, int dimensionY)
{
    const float dx = static_cast<float>(dimensionX);
    const float dy = static_cast<float>(dimensionY);
    // Source points are listed top-left, top-right, bottom-right, bottom-left, matching the order
    // of the grid points before them.
    return Common::GridSampler::Instance().sampleGrid(image, dimensionX, dimensionY, 0.5f, 0.5f, dx - 0.5f, 0.5f,
                                                      dx - 0.5f, dy - 0.5f, 0.5f, dy - 0.5f, topLeft.X(),
                                                      topLeft.Y(), topRight.X(), topRight.Y(), bottomRight.X(),
                                                      bottomRight.Y(), bottomLeft.X(), bottomLeft.Y());
}

} // namespace

std::string Detector::ResultPointsAndTransitions::ToString() const
{
    return From.ToString() + "/" + To.ToString() + "/" + std::to_string(Transitions);
}

// Create may give an empty detector, in which case detect returns no result.
Detector::Detector(const Common::BitMatrix& image)
    : image_(&image), rectangleDetector_(Common::Detector::WhiteRectangleDetector::Create(image))
{
}

std::optional<Common::DetectorResult> Detector::detect() const
{
    if (!rectangleDetector_)
        return std::nullopt;
    // Corners 0 to 3 become A to D, and sides are formed as A-B, A-C, B-D and C-D, so A and D are
    // opposite corners, as are B and C.
    const auto cornerPoints = rectangleDetector_->detect();
    if (!cornerPoints)
        return std::nullopt;
    return detectFromCorners((*cornerPoints)[0], (*cornerPoints)[1], (*cornerPoints)[2], (*cornerPoints)[3]);
}

std::optional<Common::DetectorResult> Detector::detectFromCorners(const ResultPoint& pointA,
                                                                  const ResultPoint& pointB,
                                                                  const ResultPoint& pointC,
                                                                  const ResultPoint& pointD, bool otherShape) const
{
    // The two sides with the fewest transitions are the solid finder edges.
    std::array<ResultPointsAndTransitions, 4> transitions{transitionsBetween(pointA, pointB),
                                                          transitionsBetween(pointA, pointC),
                                                          transitionsBetween(pointB, pointD),
                                                          transitionsBetween(pointC, pointD)};
    // Stable, so sides with equal counts keep the order A-B, A-C, B-D, C-D.
    std::stable_sort(transitions.begin(), transitions.end(),
                     [](const auto& a, const auto& b) { return a.Transitions < b.Transitions; });
    const ResultPointsAndTransitions& lSideOne = transitions[0];
    const ResultPointsAndTransitions& lSideTwo = transitions[1];

    // The corner both finder edges share is the bottom-left one.
    std::vector<std::pair<ResultPoint, int>> pointCount;
    // Counts how many of the two chosen sides end at each point, comparing points by equality.
    // When the two sides are opposite each other, no point reaches 2, bottomLeft stays empty and
    // the method returns no result.
    const auto increment = [&](const ResultPoint& point) {
        for (auto& [p, count] : pointCount)
            if (p == point) {
                ++count;
                return;
            }
        pointCount.emplace_back(point, 1);
    };
    increment(lSideOne.From);
    increment(lSideOne.To);
    increment(lSideTwo.From);
    increment(lSideTwo.To);

    std::optional<ResultPoint> maybeTopLeft;
    std::optional<ResultPoint> bottomLeft;
    std::optional<ResultPoint> maybeBottomRight;
    // With two adjacent sides there are three points: the shared one counted 2, and the other two
    // in order of first appearance.
    for (const auto& [point, count] : pointCount) {
        if (count == 2)
            bottomLeft = point;
        else if (!maybeTopLeft)
            maybeTopLeft = point;
        else
            maybeBottomRight = point;
    }
    if (!maybeTopLeft || !bottomLeft || !maybeBottomRight)
        return std::nullopt;

    std::array<ResultPoint, 3> corners{*maybeTopLeft, *bottomLeft, *maybeBottomRight};
    // The code reads orderBestPatterns' result as bottom-right, bottom-left, top-left, and only
    // these three names are used from here on.
    ResultPoint::orderBestPatterns(std::span<ResultPoint>(corners));
    const ResultPoint bottomRight = corners[0];
    const ResultPoint bottomLeftCorner = corners[1];
    const ResultPoint topLeft = corners[2];

    // The corner not on the finder edges is the top-right one.
    ResultPoint topRight;
    bool found = false;
    // The fourth corner is the one neither finder edge touches; if all four are counted, for
    // example through duplicate points, no result is returned.
    for (const ResultPoint& candidate : {pointA, pointB, pointC, pointD}) {
        const bool counted = std::any_of(pointCount.begin(), pointCount.end(),
                                         [&](const auto& entry) { return entry.first == candidate; });
        if (!counted) {
            topRight = candidate;
            found = true;
            break;
        }
    }
    if (!found)
        return std::nullopt;

    // Transitions along the clock edges count the modules; the finder and clock rows add two.
    int dimensionTop = makeEven(transitionsBetween(topLeft, topRight).Transitions) + 2;
    int dimensionRight = makeEven(transitionsBetween(bottomRight, topRight).Transitions) + 2;

    std::optional<Common::BitMatrix> bits;
    ResultPoint correctedTopRight;
    // Rectangular when one count is at least 7/4 of the other. Top 12 and right 24 gives 96 >= 84,
    // so the symbol is rectangular. Counts of 12 and 16 give 64 < 84, so it is square.
    const bool rectangular = 4 * dimensionTop >= 7 * dimensionRight || 4 * dimensionRight >= 7 * dimensionTop;
    // otherShape swaps the treatment. Rectangular-looking counts get the square correction and a
    // square grid; square-looking counts get the rectangular correction and their own measured
    // sizes.
    if (otherShape) {
        correctedTopRight = rectangular ? correctTopRight(bottomLeftCorner, bottomRight, topLeft, topRight,
                                                          std::min(dimensionRight, dimensionTop))
                                              .value_or(topRight)
                                        : correctTopRightRectangular(bottomLeftCorner, bottomRight, topLeft, topRight,
                                                                     dimensionTop, dimensionRight)
                                              .value_or(topRight);
        int columns = makeEven(transitionsBetween(topLeft, correctedTopRight).Transitions);
        int rows = makeEven(transitionsBetween(bottomRight, correctedTopRight).Transitions);
        if (rectangular)
            columns = rows = makeEven(std::max(columns, rows) + 1);
        bits = sampleGrid(*image_, topLeft, bottomLeftCorner, bottomRight, correctedTopRight, columns, rows);
    } else if (rectangular) {
        correctedTopRight = correctTopRightRectangular(bottomLeftCorner, bottomRight, topLeft, topRight,
                                                       dimensionTop, dimensionRight)
                                .value_or(topRight);
        // Counts are taken again along the corrected corner, because moving the corner one module
        // outward can change them.
        dimensionTop = makeEven(transitionsBetween(topLeft, correctedTopRight).Transitions);
        dimensionRight = makeEven(transitionsBetween(bottomRight, correctedTopRight).Transitions);
        bits = sampleGrid(*image_, topLeft, bottomLeftCorner, bottomRight, correctedTopRight, dimensionTop,
                          dimensionRight);
    } else {
        const int dimension = std::min(dimensionRight, dimensionTop);
        correctedTopRight = correctTopRight(bottomLeftCorner, bottomRight, topLeft, topRight, dimension)
                                .value_or(topRight);
        // The larger of the two counts, plus one, then rounded up to even: 13 gives 14, 14 gives
        // 16.
        int dimensionCorrected = std::max(transitionsBetween(topLeft, correctedTopRight).Transitions,
                                          transitionsBetween(bottomRight, correctedTopRight).Transitions);
        dimensionCorrected = makeEven(dimensionCorrected + 1);
        bits = sampleGrid(*image_, topLeft, bottomLeftCorner, bottomRight, correctedTopRight, dimensionCorrected,
                          dimensionCorrected);
    }
    if (!bits)
        return std::nullopt;
    // Points are stored as top-left, bottom-left, bottom-right, corrected top-right.
    return Common::DetectorResult(std::move(*bits), {topLeft, bottomLeftCorner, bottomRight, correctedTopRight});
}

// Unlike sampleGrid, the grid spans 0 to columns and 0 to rows, so the corners are the outer
// corners of the corner modules rather than their centres. With 10 columns, x runs from 0 to 10.
std::optional<Common::DetectorResult> sampleWithOuterCorners(const Common::BitMatrix& image, const ResultPoint& topLeft,
                                                             const ResultPoint& bottomLeft,
                                                             const ResultPoint& bottomRight,
                                                             const ResultPoint& topRight, int columns, int rows)
{
    const float dx = static_cast<float>(columns);
    const float dy = static_cast<float>(rows);
    auto bits = Common::GridSampler::Instance().sampleGrid(image, columns, rows, 0.0f, 0.0f, dx, 0.0f, dx, dy, 0.0f,
                                                           dy, topLeft.X(), topLeft.Y(), topRight.X(), topRight.Y(),
                                                           bottomRight.X(), bottomRight.Y(), bottomLeft.X(),
                                                           bottomLeft.Y());
    if (!bits)
        return std::nullopt;
    return Common::DetectorResult(std::move(*bits), {topLeft, bottomLeft, bottomRight, topRight});
}

std::optional<Common::DetectorResult> Detector::sampleWithOuterCorners(const ResultPoint& topLeft,
                                                                       const ResultPoint& bottomLeft,
                                                                       const ResultPoint& bottomRight,
                                                                       const ResultPoint& topRight, int columns,
                                                                       int rows) const
{
    return Internal::sampleWithOuterCorners(*image_, topLeft, bottomLeft, bottomRight, topRight, columns, rows);
}

// chooseCandidate uses this to drop projected corners outside the image's width and height.
bool Detector::isValid(const ResultPoint& p) const
{
    return p.X() >= 0 && p.X() < static_cast<float>(image_->Width()) && p.Y() > 0
           && p.Y() < static_cast<float>(image_->Height());
}

// The rectangle search finds the corner of the dark module next to the white top-right one; two
// candidates are projected one module further out, along the top edge (a module being the bottom
// width over `modulesAcross`) and along the right edge (the left height over `modulesDown`).
std::optional<std::array<ResultPoint, 2>> Detector::topRightCandidates(const ResultPoint& bottomLeft,
                                                                       const ResultPoint& bottomRight,
                                                                       const ResultPoint& topLeft,
                                                                       const ResultPoint& topRight,
                                                                       int modulesAcross, int modulesDown) const
{
    const auto bottomWidth = roundedDistance(bottomLeft, bottomRight);
    const auto leftHeight = roundedDistance(bottomLeft, topLeft);
    const auto topWidth = roundedDistance(topLeft, topRight);
    const auto rightHeight = roundedDistance(bottomRight, topRight);
    // A zero top or right length would be a divisor in the projection, so it ends the correction.
    if (!bottomWidth || !leftHeight || !topWidth || !rightHeight || *topWidth == 0 || *rightHeight == 0)
        return std::nullopt;
    // corr is one module's size in pixels, and cos and sin form the unit direction from `from` to
    // topRight. For example, a bottom width of 100 over 10 modules moves topRight 10 pixels
    // further along the top edge's direction.
    const auto project = [&](const ResultPoint& from, int length, int modules, int norm) {
        const float corr = static_cast<float>(length) / static_cast<float>(modules);
        const float cos = (topRight.X() - from.X()) / static_cast<float>(norm);
        const float sin = (topRight.Y() - from.Y()) / static_cast<float>(norm);
        return ResultPoint(topRight.X() + corr * cos, topRight.Y() + corr * sin);
    };
    return std::array<ResultPoint, 2>{project(topLeft, *bottomWidth, modulesAcross, *topWidth),
                                      project(bottomRight, *leftHeight, modulesDown, *rightHeight)};
}

// The candidate whose module counts fit best (the first on a tie); an invalid one only when the
// other is invalid too.
std::optional<ResultPoint> Detector::chooseCandidate(const std::array<ResultPoint, 2>& candidates,
                                                     const std::function<int(const ResultPoint&)>& misfit) const
{
    // Validity here means lying inside the image, per isValid.
    const auto& [c1, c2] = candidates;
    if (!isValid(c1))
        return isValid(c2) ? std::optional(c2) : std::nullopt;
    if (!isValid(c2))
        return c1;
    return misfit(c1) <= misfit(c2) ? c1 : c2;
}

std::optional<ResultPoint> Detector::correctTopRightRectangular(const ResultPoint& bottomLeft,
                                                                const ResultPoint& bottomRight,
                                                                const ResultPoint& topLeft,
                                                                const ResultPoint& topRight, int dimensionTop,
                                                                int dimensionRight) const
{
    const auto candidates =
        topRightCandidates(bottomLeft, bottomRight, topLeft, topRight, dimensionTop, dimensionRight);
    if (!candidates)
        return std::nullopt;
    // The misfit is how far the transition counts along the top and right edges are from the
    // expected module counts, summed.
    return chooseCandidate(*candidates, [&](const ResultPoint& c) {
        return std::abs(dimensionTop - transitionsBetween(topLeft, c).Transitions)
               + std::abs(dimensionRight - transitionsBetween(bottomRight, c).Transitions);
    });
}

std::optional<ResultPoint> Detector::correctTopRight(const ResultPoint& bottomLeft, const ResultPoint& bottomRight,
                                                     const ResultPoint& topLeft, const ResultPoint& topRight,
                                                     int dimension) const
{
    const auto candidates = topRightCandidates(bottomLeft, bottomRight, topLeft, topRight, dimension, dimension);
    if (!candidates)
        return std::nullopt;
    // A square symbol should show as many transitions along the top as along the right, so the
    // misfit is their difference.
    return chooseCandidate(*candidates, [&](const ResultPoint& c) {
        return std::abs(transitionsBetween(topLeft, c).Transitions - transitionsBetween(bottomRight, c).Transitions);
    });
}

Detector::ResultPointsAndTransitions Detector::transitionsBetween(const ResultPoint& from, const ResultPoint& to) const
{
    // If any coordinate cannot be truncated to an int, the segment reports 0 transitions.
    const auto fx = MathUtils::truncateToInt(from.X());
    const auto fy = MathUtils::truncateToInt(from.Y());
    const auto tx = MathUtils::truncateToInt(to.X());
    const auto ty = MathUtils::truncateToInt(to.Y());
    if (!fx || !fy || !tx || !ty)
        return {from, to, 0};
    int fromX = *fx, fromY = *fy, toX = *tx, toY = *ty;
    // For steep lines, x and y are swapped so that x is the major axis and moves one pixel per
    // step; pixel swaps them back before reading.
    const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
    if (steep) {
        std::swap(fromX, fromY);
        std::swap(toX, toY);
    }
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    // Starting the error at minus half of dx centres the minor-axis steps along the line.
    int error = -dx >> 1;
    const int ystep = fromY < toY ? 1 : -1;
    const int xstep = fromX < toX ? 1 : -1;
    const int width = image_->Width();
    const int height = image_->Height();
    // Pixels outside the image (a corner candidate may lie just beyond it) count as white.
    const auto pixel = [&](int x, int y) {
        const int px = steep ? y : x;
        const int py = steep ? x : y;
        return px >= 0 && py >= 0 && px < width && py < height && image_->get(px, py);
    };
    int transitions = 0;
    // Counting starts from the colour of the first pixel. The loop stops when x reaches toX, so
    // the end pixel itself is never read.
    bool inBlack = pixel(fromX, fromY);
    for (int x = fromX, y = fromY; x != toX; x += xstep) {
        const bool isBlack = pixel(x, y);
        if (isBlack != inBlack) {
            ++transitions;
            inBlack = isBlack;
        }
        error += dy;
        if (error > 0) {
            // Keeps y from stepping past the target row.
            if (y == toY)
                break;
            y += ystep;
            error -= dx;
        }
    }
    // For example, a walk over white, black, black, white gives 2 transitions.
    return {from, to, transitions};
}

} // namespace Barvik::Datamatrix::Internal
