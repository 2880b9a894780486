#include "barvik/aztec/detector/BullsEyeFinder.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/common/RowRuns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

namespace Barvik::Aztec::Internal {
namespace {

// Rings of one module counted out from the centre module on each side: 0 (dark) ... 3 (light).
// Ring 4 (dark) must follow, but the modules beyond it may continue its run.
constexpr int RINGS = 3;
constexpr int PATTERN_RUNS = 2 * RINGS + 1;

// Every run is within half a module of the mean. With `thinCentre` the centre run may be any
// width up to one and a half modules: blur eats into a lone dark module from all sides, so it
// shrinks more than the rings do.
bool isPattern(const std::array<int, PATTERN_RUNS>& runs, float& moduleSize, bool thinCentre)
{
    int total = 0;
    for (const int run : runs)
        total += run;
    if (thinCentre)
        total -= runs[RINGS];
    moduleSize = static_cast<float>(total) / static_cast<float>(thinCentre ? PATTERN_RUNS - 1 : PATTERN_RUNS);
    if (moduleSize < 1.0f)
        return false;
    const float tolerance = moduleSize * 0.5f;
    for (int k = 0; k < PATTERN_RUNS; ++k) {
        const float run = static_cast<float>(runs[static_cast<size_t>(k)]);
        const bool fits = thinCentre && k == RINGS ? run < moduleSize * 1.5f
                                                   : std::abs(run - moduleSize) < tolerance;
        if (!fits)
            return false;
    }
    return true;
}

// A quick necessary condition of isPattern with a thin centre, on the rings either side of the
// centre run (runStart[0] is the centre's start): runs within half a module of the mean differ by
// less than a factor of three.
bool mayBeThinCentredPattern(const int* runStart)
{
    const int before = runStart[0] - runStart[-1];
    const int after = runStart[2] - runStart[1];
    return before <= 3 * after && after <= 3 * before;
}

// A necessary condition of isPattern without a thin centre, for the seven runs from every run
// index w of a row at once (evenWindows[w]): |run - total / 7| < total / 14 for each, tested in
// integers as T <= 14 run <= 3 T with room for the rounding of isPattern's floats. Without
// branches and over plain arrays, so that the compiler vectorises it: on noise most windows
// are tested and every test is a coin toss.
template <typename Int>
BARVIK_LEAF_LOOP
void markEvenWindows(const std::vector<int>& runStarts, std::vector<Int>& lengths, std::vector<uint8_t>& evenWindows)
{
    const size_t runCount = runStarts.size() - 1;
    lengths.resize(runCount);
    for (size_t k = 0; k < runCount; ++k)
        lengths[k] = static_cast<Int>(runStarts[k + 1] - runStarts[k]);
    const size_t windows = runCount >= PATTERN_RUNS ? runCount - PATTERN_RUNS + 1 : 0;
    evenWindows.resize(windows);
    const Int* length = lengths.data();
    for (size_t w = 0; w < windows; ++w) {
        const Int total = length[w] + length[w + 1] + length[w + 2] + length[w + 3] + length[w + 4] + length[w + 5] +
                          length[w + 6];
        int fits = 1;
        for (size_t k = 0; k < PATTERN_RUNS; ++k) {
            const Int scaled = 14 * length[w + k];
            fits &= static_cast<int>(scaled <= 3 * total) & static_cast<int>(scaled >= total);
        }
        evenWindows[w] = static_cast<uint8_t>(fits);
    }
}

// The runs of the line through (x, y) in direction (dx, dy), outwards from the run holding it;
// false when the line leaves the image or a run grows past maxRun first. `first` and `last` are
// the ends of the middle run.
BARVIK_LEAF_LOOP
bool runsThrough(const Common::BitMatrix& image, int x, int y, int dx, int dy, int maxRun,
                 std::array<int, PATTERN_RUNS>& runs, int& first, int& last)
{
    const auto inside = [&](int px, int py) { return px >= 0 && py >= 0 && px < image.Width() && py < image.Height(); };
    const bool centerColor = image.get(x, y);
    const auto walk = [&](int sign, int& end) {
        int px = x;
        int py = y;
        bool color = centerColor;
        for (int ring = 0; ring <= RINGS; ++ring) {
            int length = 0;
            while (inside(px + sign * dx, py + sign * dy) && image.get(px + sign * dx, py + sign * dy) == color) {
                px += sign * dx;
                py += sign * dy;
                if (++length > maxRun)
                    return false;
            }
            if (ring == 0) {
                end = dx != 0 ? px : py;
            } else {
                runs[static_cast<size_t>(RINGS + sign * ring)] = length + 1;
            }
            if (!inside(px + sign * dx, py + sign * dy))
                return false; // ring 4 lies outside
            px += sign * dx;
            py += sign * dy;
            color = !color;
        }
        return true;
    };
    if (!walk(-1, first) || !walk(1, last))
        return false;
    runs[RINGS] = last - first + 1;
    return true;
}

} // namespace

std::vector<BullsEyeCandidate> findBullsEyeCenters(const Common::BitMatrix& image, int rowStep, int maxCandidates,
                                                  bool thinCentre)
{
    std::vector<BullsEyeCandidate> candidates;
    std::vector<int> runStarts;
    std::vector<int32_t> lengths;
    std::vector<int64_t> wideLengths;
    std::vector<uint8_t> evenWindows;
    // 32-bit sums stay exact up to rows of 2^26 pixels.
    const bool narrow = image.Width() < (1 << 26);
    for (int y = 0; y < image.Height(); y += rowStep) {
        const bool firstDark = Common::findRunStarts(image, y, runStarts);
        const int runCount = static_cast<int>(runStarts.size()) - 1;
        if (!thinCentre) {
            if (narrow)
                markEvenWindows(runStarts, lengths, evenWindows);
            else
                markEvenWindows(runStarts, wideLengths, evenWindows);
        }
        // Dark runs are every other one: even indices when the row starts dark.
        const int firstCentre = ((RINGS + 1) % 2 == 0) == firstDark ? RINGS + 1 : RINGS + 2;
        for (int i = firstCentre; i + RINGS + 1 < runCount; i += 2) {
            const bool mayBe = thinCentre ? mayBeThinCentredPattern(runStarts.data() + i)
                                          : evenWindows[static_cast<size_t>(i - RINGS)] != 0;
            if (!mayBe)
                continue;
            std::array<int, PATTERN_RUNS> runs{};
            for (int k = 0; k < PATTERN_RUNS; ++k)
                runs[static_cast<size_t>(k)] = runStarts[static_cast<size_t>(i - RINGS + k + 1)] -
                                               runStarts[static_cast<size_t>(i - RINGS + k)];
            float moduleSize = 0;
            if (!isPattern(runs, moduleSize, thinCentre))
                continue;
            int x = (runStarts[static_cast<size_t>(i)] + runStarts[static_cast<size_t>(i + 1)] - 1) / 2;
            const int maxRun = static_cast<int>(moduleSize * 2.0f) + 1;
            // Confirm in the column, then centre the row again on the column's middle.
            int top = 0;
            int bottom = 0;
            float verticalModule = 0;
            if (!runsThrough(image, x, y, 0, 1, maxRun, runs, top, bottom) || !isPattern(runs, verticalModule, thinCentre))
                continue;
            const int centerY = (top + bottom) / 2;
            int left = 0;
            int right = 0;
            float horizontalModule = 0;
            if (!image.get(x, centerY) || !runsThrough(image, x, centerY, 1, 0, maxRun, runs, left, right) ||
                !isPattern(runs, horizontalModule, thinCentre))
                continue;
            x = (left + right) / 2;
            const float size = (verticalModule + horizontalModule) / 2.0f;
            const bool known = std::any_of(candidates.begin(), candidates.end(), [&](const BullsEyeCandidate& c) {
                const float limit = 3.0f * std::max(size, c.moduleSize);
                return std::abs(static_cast<float>(c.center.X - x)) < limit &&
                       std::abs(static_cast<float>(c.center.Y - centerY)) < limit;
            });
            if (!known)
                candidates.push_back({{x, centerY}, size});
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BullsEyeCandidate& a, const BullsEyeCandidate& b) { return a.moduleSize > b.moduleSize; });
    if (static_cast<int>(candidates.size()) > maxCandidates)
        candidates.resize(static_cast<size_t>(maxCandidates));
    return candidates;
}

} // namespace Barvik::Aztec::Internal
