#include "barvik/maxicode/detector/BullseyeFinder.h"

#include "barvik/common/RowRuns.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace Barvik::Maxicode::Internal {

namespace {

// Three dark rings on each side of the light centre, and the light rings between them.
constexpr int RUN_COUNT = 11;
constexpr int CENTRE_RUN = 5;
constexpr int RINGS_PER_SIDE = 5;

using Runs = std::array<float, RUN_COUNT>;

// The mean ring width when the runs look like a bull's-eye crossed through its centre. The outer
// dark ring may merge with dark modules next to it, so its runs only need to be long enough.
std::optional<float> ringWidthOf(const Runs& runs)
{
    constexpr std::array<size_t, 8> INNER{1, 2, 3, 4, 6, 7, 8, 9};
    float sum = 0;
    for (const size_t i : INNER)
        sum += runs[i];
    const float mean = sum / INNER.size();
    if (mean < 0.8f)
        return std::nullopt;
    for (const size_t i : INNER) {
        if (runs[i] < 0.4f * mean || runs[i] > 1.8f * mean)
            return std::nullopt;
    }
    if (runs[0] < 0.4f * mean || runs[RUN_COUNT - 1] < 0.4f * mean)
        return std::nullopt;
    // Blur and thresholds move the edges between dark and light, but a light ring and its dark
    // neighbour keep their sum.
    for (const size_t first : {1, 3, 6, 8}) {
        const float pair = runs[first] + runs[first + 1];
        if (pair < 1.4f * mean || pair > 2.6f * mean)
            return std::nullopt;
    }
    const float centre = runs[CENTRE_RUN];
    if (centre < 0.5f * mean || centre > 3.2f * mean)
        return std::nullopt;
    const float left = runs[1] + runs[2] + runs[3] + runs[4];
    const float right = runs[6] + runs[7] + runs[8] + runs[9];
    if (std::abs(left - right) > 0.3f * (left + right) / 2)
        return std::nullopt;
    return mean;
}

struct CrossCheck {
    float centreOffset; // steps from the start point to the middle of the centre run
    float ringWidth;    // in steps
};

// Walks both ways from a light start point along (dx, dy) and checks the bull's-eye runs.
std::optional<CrossCheck> crossCheck(const Common::BitMatrix& image, int x0, int y0, int dx, int dy)
{
    const int width = image.Width();
    const int height = image.Height();
    if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height || image.get(x0, y0))
        return std::nullopt;
    const int maxRun = std::max(width, height) / 8 + 2;
    Runs runs{};
    std::array<int, 2> centreHalves{};
    for (int side = 0; side < 2; ++side) {
        const int sx = side == 0 ? -dx : dx;
        const int sy = side == 0 ? -dy : dy;
        int x = x0;
        int y = y0;
        const auto inside = [&] { return x >= 0 && y >= 0 && x < width && y < height; };
        // The pixels of colour `dark` from (x, y) on, at most maxRun + 1, stepping past them. The
        // steps left inside the image bound the walk, so the pixels need no bounds test.
        const auto runFrom = [&](bool dark) {
            if (!inside())
                return 0;
            int limit = maxRun + 1;
            if (sx != 0)
                limit = std::min(limit, sx > 0 ? width - x : x + 1);
            if (sy != 0)
                limit = std::min(limit, sy > 0 ? height - y : y + 1);
            int count = 0;
            while (count < limit && image.get(x, y) == dark) {
                ++count;
                x += sx;
                y += sy;
            }
            return count;
        };
        int count = runFrom(false);
        centreHalves[static_cast<size_t>(side)] = count;
        for (int ring = 0; ring < RINGS_PER_SIDE; ++ring) {
            count = runFrom(ring % 2 == 0);
            // Every ring must be closed by its neighbour, the outer dark one by the light gap.
            if (count == 0 || count > maxRun || !inside())
                return std::nullopt;
            const size_t index = side == 0 ? static_cast<size_t>(CENTRE_RUN - 1 - ring)
                                           : static_cast<size_t>(CENTRE_RUN + 1 + ring);
            runs[index] = static_cast<float>(count);
        }
    }
    runs[CENTRE_RUN] = static_cast<float>(centreHalves[0] + centreHalves[1] - 1);
    const std::optional<float> ringWidth = ringWidthOf(runs);
    if (!ringWidth)
        return std::nullopt;
    return CrossCheck{static_cast<float>(centreHalves[1] - centreHalves[0]) / 2, *ringWidth};
}

// Confirms a centre found on a row: vertically, horizontally again, and along a diagonal.
std::optional<BullseyeCandidate> confirm(const Common::BitMatrix& image, int x, int y)
{
    const std::optional<CrossCheck> vertical = crossCheck(image, x, y, 0, 1);
    if (!vertical)
        return std::nullopt;
    const int cy = static_cast<int>(std::lround(static_cast<float>(y) + vertical->centreOffset));
    const std::optional<CrossCheck> horizontal = crossCheck(image, x, cy, 1, 0);
    if (!horizontal)
        return std::nullopt;
    const int cx = static_cast<int>(std::lround(static_cast<float>(x) + horizontal->centreOffset));
    if (!crossCheck(image, cx, cy, 1, 1) && !crossCheck(image, cx, cy, 1, -1))
        return std::nullopt;
    return BullseyeCandidate{static_cast<float>(cx), static_cast<float>(cy),
                             (vertical->ringWidth + horizontal->ringWidth) / 2, 1};
}

} // namespace

std::vector<BullseyeCandidate> BullseyeFinder::find(const Common::BitMatrix& image, int maxCandidates)
{
    std::vector<BullseyeCandidate> candidates;
    const int width = image.Width();
    Common::BitArray row(width);
    // Run starts of the current row, the last entry the end of the row.
    std::vector<int> edges;
    for (int y = 0; y < image.Height(); ++y) {
        image.getRow(y, row);
        // From the first dark run on.
        Common::findRunStarts(row, width, edges);
        if (!row.get(0))
            edges.erase(edges.begin());
        // edges[i] starts a dark run for even i. Windows of 11 runs starting and ending dark, where
        // the last dark run is followed by light.
        for (size_t first = 0; first + RUN_COUNT + 1 < edges.size(); first += 2) {
            Runs runs{};
            for (size_t i = 0; i < RUN_COUNT; ++i)
                runs[i] = static_cast<float>(edges[first + i + 1] - edges[first + i]);
            if (!ringWidthOf(runs))
                continue;
            const int centreX = (edges[first + CENTRE_RUN] + edges[first + CENTRE_RUN + 1]) / 2;
            const std::optional<BullseyeCandidate> candidate = confirm(image, centreX, y);
            if (!candidate)
                continue;
            const auto near = std::find_if(candidates.begin(), candidates.end(), [&](const BullseyeCandidate& c) {
                return std::hypot(c.x - candidate->x, c.y - candidate->y) < 2 * std::max(c.ringWidth, candidate->ringWidth);
            });
            if (near == candidates.end()) {
                candidates.push_back(*candidate);
            } else {
                const auto hits = static_cast<float>(near->hits);
                near->x = (near->x * hits + candidate->x) / (hits + 1);
                near->y = (near->y * hits + candidate->y) / (hits + 1);
                near->ringWidth = (near->ringWidth * hits + candidate->ringWidth) / (hits + 1);
                ++near->hits;
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BullseyeCandidate& a, const BullseyeCandidate& b) { return a.hits > b.hits; });
    if (candidates.size() > static_cast<size_t>(std::max(0, maxCandidates)))
        candidates.resize(static_cast<size_t>(std::max(0, maxCandidates)));
    return candidates;
}

} // namespace Barvik::Maxicode::Internal
