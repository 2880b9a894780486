#include "barvik/maxicode/detector/BullseyeFinder.h"

#include "barvik/common/RowRuns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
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

// The longest runs a cross-check follows, on each side of the start point.
struct RunLimits {
    int ring;
    // The light centre's run from the start point; a longer one is followed no further than a
    // ring's limit and left to the width checks.
    int centreHalf = std::numeric_limits<int>::max();
};

// An eighth of the image, for any ring.
RunLimits runLimitsOf(const Common::BitMatrix& image)
{
    return {std::max(image.Width(), image.Height()) / 8 + 2};
}

// Walks both ways from a light start point along (dx, dy) and checks the bull's-eye runs.
std::optional<CrossCheck> crossCheck(const Common::BitMatrix& image, int x0, int y0, int dx, int dy,
                                     RunLimits limits)
{
    const int width = image.Width();
    const int height = image.Height();
    if (x0 < 0 || y0 < 0 || x0 >= width || y0 >= height || image.get(x0, y0))
        return std::nullopt;
    Runs runs{};
    std::array<int, 2> centreHalves{};
    for (int side = 0; side < 2; ++side) {
        const int sx = side == 0 ? -dx : dx;
        const int sy = side == 0 ? -dy : dy;
        int x = x0;
        int y = y0;
        const auto inside = [&] { return x >= 0 && y >= 0 && x < width && y < height; };
        // The pixels of colour `dark` from (x, y) on, at most maxCount, stepping past them. The
        // steps left inside the image bound the walk, so the pixels need no bounds test.
        const auto runFrom = [&](bool dark, int maxCount) {
            if (!inside())
                return 0;
            int limit = maxCount;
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
        int count = runFrom(false, std::min(limits.centreHalf, limits.ring) + 1);
        if (count > limits.centreHalf)
            return std::nullopt;
        centreHalves[static_cast<size_t>(side)] = count;
        for (int ring = 0; ring < RINGS_PER_SIDE; ++ring) {
            count = runFrom(ring % 2 == 0, limits.ring + 1);
            // Every ring must be closed by its neighbour, the outer dark one by the light gap.
            if (count == 0 || count > limits.ring || !inside())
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
std::optional<BullseyeCandidate> confirm(const Common::BitMatrix& image, int x, int y, RunLimits limits)
{
    const std::optional<CrossCheck> vertical = crossCheck(image, x, y, 0, 1, limits);
    if (!vertical)
        return std::nullopt;
    const int cy = static_cast<int>(std::lround(static_cast<float>(y) + vertical->centreOffset));
    const std::optional<CrossCheck> horizontal = crossCheck(image, x, cy, 1, 0, limits);
    if (!horizontal)
        return std::nullopt;
    const int cx = static_cast<int>(std::lround(static_cast<float>(x) + horizontal->centreOffset));
    if (!crossCheck(image, cx, cy, 1, 1, limits) && !crossCheck(image, cx, cy, 1, -1, limits))
        return std::nullopt;
    return BullseyeCandidate{static_cast<float>(cx), static_cast<float>(cy),
                             (vertical->ringWidth + horizontal->ringWidth) / 2, 1};
}

// The quick pass's bounds on cross-check runs for the ring width a row measured, so that stripes
// and blocks are left after a few pixels. The row crosses the light centre (0.76 ring widths in
// radius) near its middle, so the centre ends within about 1.5 widths either way; the outer dark
// ring may merge with a few dark modules beside it, no other run of a bull's-eye is longer.
RunLimits quickRunLimits(float ringWidth, RunLimits imageLimits)
{
    return {std::min(imageLimits.ring, static_cast<int>(6 * ringWidth) + 2),
            std::min(imageLimits.ring, static_cast<int>(1.6f * ringWidth) + 2)};
}

// Whether the light centre of the window ends above or below the row where a bull's-eye's would:
// probes straight up and down at 1.26 ring widths, the inner dark ring's middle, of which at least
// one is dark whenever the row passes within half a ring width of the centre. Stripes and blocks,
// whose light runs go on, fail here before the costlier checks.
bool centreClosesVertically(const Common::BitMatrix& image, int offset, int y, const int* starts)
{
    const int centreX = offset + (starts[CENTRE_RUN] + starts[CENTRE_RUN + 1]) / 2;
    const int innerRings = starts[RUN_COUNT - 1] - starts[1] - (starts[CENTRE_RUN + 1] - starts[CENTRE_RUN]);
    const int reach = (innerRings * 5 + 16) / 32; // 1.26 of the 8 rings' mean, rounded
    return (y - reach >= 0 && image.get(centreX, y - reach)) ||
           (y + reach < image.Height() && image.get(centreX, y + reach));
}

// Whether rays from the candidate's centre in 16 directions all cross the rings as a bull's-eye
// does: the centre, four rings of about one width and the outer dark ring, with widths that change
// smoothly round the ellipse a tilt makes of the circles. Random texture that passed the four
// cross-checks fails on most rays, so it does not reach the grid fit.
bool ringsAllAround(const Common::BitMatrix& image, const BullseyeCandidate& candidate)
{
    constexpr int RAYS = 16;
    constexpr int MAX_FAILED_RAYS = 3;
    // Unit directions at 22.5 degree steps.
    static constexpr std::array<std::array<float, 2>, RAYS> DIRECTIONS{{
        {1.0f, 0.0f}, {0.92388f, 0.38268f}, {0.70711f, 0.70711f}, {0.38268f, 0.92388f},
        {0.0f, 1.0f}, {-0.38268f, 0.92388f}, {-0.70711f, 0.70711f}, {-0.92388f, 0.38268f},
        {-1.0f, 0.0f}, {-0.92388f, -0.38268f}, {-0.70711f, -0.70711f}, {-0.38268f, -0.92388f},
        {0.0f, -1.0f}, {0.38268f, -0.92388f}, {0.70711f, -0.70711f}, {0.92388f, -0.38268f},
    }};
    const float reach = 10 * candidate.ringWidth + 4;
    const float maxX = static_cast<float>(image.Width()) - 0.5f;
    const float maxY = static_cast<float>(image.Height()) - 0.5f;
    float smallest = std::numeric_limits<float>::max();
    float largest = 0;
    int failed = 0;
    // Sums of 1 / width^2 over the rays, plain and weighted by cos and sin of 4 times the ray's
    // angle (+1, 0, -1, 0 and 0, +1, 0, -1 at 22.5 degree steps).
    float inverseSquares = 0;
    float cosine4 = 0;
    float sine4 = 0;
    for (size_t ray = 0; ray < DIRECTIONS.size(); ++ray) {
        const auto [dx, dy] = DIRECTIONS[ray];
        // Distances (half-pixel steps) where the colour changes: the centre's edge, then the rings'.
        std::array<float, 5> changes{};
        size_t found = 0;
        bool dark = false;
        for (float t = 0.5f; t < reach && found < changes.size(); t += 0.5f) {
            const float x = candidate.x + t * dx + 0.5f;
            const float y = candidate.y + t * dy + 0.5f;
            if (!(x >= 0 && y >= 0 && x < maxX && y < maxY))
                break;
            if (image.get(static_cast<int>(x), static_cast<int>(y)) != dark) {
                changes[found++] = t;
                dark = !dark;
            }
        }
        bool round = found == changes.size();
        if (round) {
            const float width = (changes[4] - changes[0]) / 4;
            for (size_t i = 0; i + 1 < changes.size(); ++i) {
                const float ring = changes[i + 1] - changes[i];
                round = round && ring > 0.4f * width && ring < 1.8f * width;
            }
            round = round && changes[0] < 1.6f * width;
            smallest = std::min(smallest, width);
            largest = std::max(largest, width);
            const float inverseSquare = 1 / (width * width);
            inverseSquares += inverseSquare;
            cosine4 += ray % 4 == 0 ? inverseSquare : ray % 4 == 2 ? -inverseSquare : 0;
            sine4 += ray % 4 == 1 ? inverseSquare : ray % 4 == 3 ? -inverseSquare : 0;
        }
        if (!round && ++failed > MAX_FAILED_RAYS)
            return false;
    }
    // Beyond a 2:1 ellipse no clean symbol is meant; the grid fit gives up at 3.5:1 anyway.
    if (largest > 2 * smallest)
        return false;
    // Seen through any tilt, circles stay ellipses, whose 1 / width^2 round the centre is a
    // quadratic form in the direction: it has no harmonic of four times the angle. Square rings
    // (an Aztec symbol's finder) have one of about a quarter of the mean; measuring leaves a few
    // hundredths.
    return 2 * std::hypot(cosine4, sine4) < 0.15f * inverseSquares;
}

// Checks every window of 11 runs of row y that starts dark and is followed by a light run.
// `edges` holds run starts, edges[i] starting a dark run for even i, the last entry the end of the
// scanned span; `offset` is the column of position 0 of `edges`. The quick pass bounds the
// cross-checks by the ring width the row measured and keeps only bull's-eyes round all about.
void scanRuns(const Common::BitMatrix& image, int y, const std::vector<int>& edges, int offset, bool quick,
              std::vector<BullseyeCandidate>& candidates)
{
    const RunLimits limits = runLimitsOf(image);
    // The quick pass reads rings of two pixels or more, so a window with a single-pixel run among
    // its inner rings and centre is speckle, the bulk of what noise offers. Runs before
    // `runsSeen` have been looked at; the last single-pixel one among them is run `speckle` - 1.
    size_t runsSeen = 0;
    size_t speckle = 0;
    for (size_t first = 0; first + RUN_COUNT + 1 < edges.size(); first += 2) {
        if (quick) {
            for (; runsSeen < first + RUN_COUNT - 1; ++runsSeen) {
                if (edges[runsSeen + 1] - edges[runsSeen] < 2)
                    speckle = runsSeen + 1;
            }
            if (speckle > first + 1 || !centreClosesVertically(image, offset, y, &edges[first]))
                continue;
        }
        Runs runs{};
        for (size_t i = 0; i < RUN_COUNT; ++i)
            runs[i] = static_cast<float>(edges[first + i + 1] - edges[first + i]);
        const std::optional<float> ringWidth = ringWidthOf(runs);
        if (!ringWidth)
            continue;
        const int centreX = offset + (edges[first + CENTRE_RUN] + edges[first + CENTRE_RUN + 1]) / 2;
        const std::optional<BullseyeCandidate> candidate =
            confirm(image, centreX, y, quick ? quickRunLimits(*ringWidth, limits) : limits);
        if (!candidate || (quick && !ringsAllAround(image, *candidate)))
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

std::vector<BullseyeCandidate> strongest(std::vector<BullseyeCandidate> candidates, int maxCandidates)
{
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BullseyeCandidate& a, const BullseyeCandidate& b) { return a.hits > b.hits; });
    if (candidates.size() > static_cast<size_t>(std::max(0, maxCandidates)))
        candidates.resize(static_cast<size_t>(std::max(0, maxCandidates)));
    return candidates;
}

// Rows between the scanned row and the one it is compared with: two ring widths at the least.
constexpr int QUICK_BEND_ROWS = 4;

// The quick pass looks at every second row: the light centre of a bull's-eye with rings of two
// pixels or more spans at least two rows.
constexpr int QUICK_ROW_STEP = 2;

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
        scanRuns(image, y, edges, 0, false, candidates);
    }
    return strongest(std::move(candidates), maxCandidates);
}

std::vector<BullseyeCandidate> BullseyeFinder::findQuick(const Common::BitMatrix& image, int maxCandidates)
{
    std::vector<BullseyeCandidate> candidates;
    const int width = image.Width();
    const int wordCount = (width + 31) / 32;
    // Rows are looked at 64 pixels at a time: two words, the first in the low half.
    const int chunkCount = (wordCount + 1) / 2;
    const uint64_t lastMask = width % 64 != 0 ? (uint64_t{1} << (width % 64)) - 1 : ~uint64_t{0};
    // Per chunk of the current row: where a pixel differs from the one before it, and where a
    // pixel differs from both neighbours (a run of one pixel).
    std::vector<uint64_t> changes(static_cast<size_t>(chunkCount));
    std::vector<uint64_t> singles(static_cast<size_t>(chunkCount));
    std::vector<int> edges;
    edges.reserve(static_cast<size_t>(width) + 2);
    const int height = image.Height();
    const auto rowAt = [&](int y) {
        return image.words().data() + static_cast<size_t>(y) * static_cast<size_t>(image.RowSize());
    };
    const auto chunkAt = [&](const uint32_t* row, size_t i) {
        const uint64_t high = 2 * i + 1 < static_cast<size_t>(wordCount) ? row[2 * i + 1] : 0;
        return row[2 * i] | high << 32;
    };
    for (int y = QUICK_ROW_STEP / 2; y < height; y += QUICK_ROW_STEP) {
        const uint32_t* row = rowAt(y);
        // The rings bend away a few rows off the centre, unlike stripes and the edges of blocks.
        const uint32_t* otherRow = rowAt(y >= QUICK_BEND_ROWS ? y - QUICK_BEND_ROWS : std::min(y + QUICK_BEND_ROWS, height - 1));
        uint64_t previousBit = row[0] & 1u;
        uint64_t previousChanges = 0;
        for (size_t i = 0; i < changes.size(); ++i) {
            const uint64_t pixels = chunkAt(row, i);
            changes[i] = (pixels ^ ((pixels << 1) | previousBit)) & (i + 1 == changes.size() ? lastMask : ~uint64_t{0});
            previousBit = pixels >> 63;
            if (i > 0)
                singles[i - 1] = previousChanges & ((previousChanges >> 1) | (changes[i] << 63));
            previousChanges = changes[i];
        }
        singles.back() = previousChanges & (previousChanges >> 1);

        // Noise and speckle are half single-pixel runs; the rings, and the modules beside them,
        // have none (a chunk may hold two, for a jagged edge). The bull's-eye is looked for in
        // stretches of such chunks, widened to the nearest single-pixel run on either side.
        size_t begin = 0;
        while (begin < singles.size()) {
            const auto clean = [&](size_t i) {
                const uint64_t rest = singles[i] & (singles[i] - 1);
                return (rest & (rest - 1)) == 0;
            };
            if (!clean(begin)) {
                ++begin;
                continue;
            }
            size_t end = begin + 1;
            while (end < singles.size() && clean(end))
                ++end;
            bool bends = false;
            for (size_t i = begin; i < end && !bends; ++i) {
                const uint64_t differs = chunkAt(row, i) ^ chunkAt(otherRow, i);
                bends = (differs & (differs - 1)) != 0;
            }
            if (!bends) {
                begin = end + 1;
                continue;
            }
            const int startX = begin == 0 ? 0 : static_cast<int>(64 * begin) - std::countl_zero(singles[begin - 1]);
            const int endX = end == singles.size() ? width
                                                   : static_cast<int>(64 * end) + std::countr_zero(singles[end]);
            edges.clear();
            if (image.get(startX, y))
                edges.push_back(startX);
            for (size_t i = begin > 0 ? begin - 1 : 0; i <= end && i < changes.size(); ++i) {
                uint64_t bits = changes[i];
                if (i + 1 == begin) // only after startX
                    bits &= ~uint64_t{1} << (startX % 64);
                if (i == end) // only before endX
                    bits &= (uint64_t{1} << (endX % 64)) - 1;
                while (bits != 0) {
                    edges.push_back(static_cast<int>(64 * i) + std::countr_zero(bits));
                    bits &= bits - 1;
                }
            }
            edges.push_back(endX);
            scanRuns(image, y, edges, 0, true, candidates);
            begin = end + 1;
        }
    }
    return strongest(std::move(candidates), maxCandidates);
}

} // namespace Barvik::Maxicode::Internal
