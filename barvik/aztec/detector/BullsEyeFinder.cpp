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

// A necessary condition of isPattern without a thin centre, for the seven runs of every other
// window at once: window j holds the runs from firstWindow + 2 j on, so that its centre run is dark
// (evenWindows[j]). Each run must satisfy |run - total / 7| < total / 14, tested in integers as
// T <= 14 run <= 3 T with room for the rounding of isPattern's floats. The windows' runs are split
// into those at even and at odd offsets, so that each window reads both at unit stride: without
// branches and over plain arrays, the compiler vectorises it. On noise most windows are tested and
// every test is a coin toss.
template <typename Int>
BARVIK_LEAF_LOOP
void markEvenWindows(const std::vector<int>& runStarts, size_t firstWindow, std::vector<Int>& evenRuns,
                     std::vector<Int>& oddRuns, std::vector<uint8_t>& evenWindows)
{
    const size_t runCount = runStarts.size() - 1;
    const size_t windows = runCount >= firstWindow + PATTERN_RUNS ? (runCount - firstWindow - PATTERN_RUNS) / 2 + 1 : 0;
    evenWindows.resize(windows);
    if (windows == 0)
        return;
    evenRuns.resize(windows + 3);
    oddRuns.resize(windows + 2);
    const int* start = runStarts.data() + firstWindow;
    for (size_t k = 0; k < windows + 3; ++k)
        evenRuns[k] = static_cast<Int>(start[2 * k + 1] - start[2 * k]);
    for (size_t k = 0; k < windows + 2; ++k)
        oddRuns[k] = static_cast<Int>(start[2 * k + 2] - start[2 * k + 1]);
    const Int* even = evenRuns.data();
    const Int* odd = oddRuns.data();
    for (size_t j = 0; j < windows; ++j) {
        const auto total = static_cast<Int>(even[j] + odd[j] + even[j + 1] + odd[j + 1] + even[j + 2] + odd[j + 2] + even[j + 3]);
        const auto limit = static_cast<Int>(3 * total);
        const auto fits = [total, limit](Int run) {
            const auto scaled = static_cast<Int>(14 * run);
            return static_cast<int>(scaled <= limit) & static_cast<int>(scaled >= total);
        };
        evenWindows[j] = static_cast<uint8_t>(fits(even[j]) & fits(odd[j]) & fits(even[j + 1]) & fits(odd[j + 1]) &
                                              fits(even[j + 2]) & fits(odd[j + 2]) & fits(even[j + 3]));
    }
}

// The runs of the row (or with `Vertical` the column) through (x, y), outwards from the run holding
// it; false when the line leaves the image or a run grows past maxRun first. `first` and `last` are
// the ends of the middle run.
template <bool Vertical>
BARVIK_LEAF_LOOP
bool runsThrough(const Common::BitMatrix& image, int x, int y, int maxRun, std::array<int, PATTERN_RUNS>& runs,
                 int& first, int& last)
{
    const int limit = Vertical ? image.Height() : image.Width();
    const auto isSet = [&](int p) { return Vertical ? image.get(x, p) : image.get(p, y); };
    const int centre = Vertical ? y : x;
    const bool centerColor = isSet(centre);
    const auto walk = [&](int sign, int& end) {
        int p = centre;
        bool color = centerColor;
        for (int ring = 0; ring <= RINGS; ++ring) {
            int length = 0;
            while (p + sign >= 0 && p + sign < limit && isSet(p + sign) == color) {
                p += sign;
                if (++length > maxRun)
                    return false;
            }
            if (ring == 0) {
                end = p;
            } else {
                runs[static_cast<size_t>(RINGS + sign * ring)] = length + 1;
            }
            if (p + sign < 0 || p + sign >= limit)
                return false; // ring 4 lies outside
            p += sign;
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
    std::vector<int16_t> shortEvenRuns;
    std::vector<int16_t> shortOddRuns;
    std::vector<int32_t> evenRuns;
    std::vector<int32_t> oddRuns;
    std::vector<int64_t> wideEvenRuns;
    std::vector<int64_t> wideOddRuns;
    std::vector<uint8_t> evenWindows;
    // Every product stays exact in 16 bits up to rows of 2340 pixels (14 times a run, three times
    // seven runs), in 32 bits up to rows of 2^26 pixels.
    const bool short16 = image.Width() <= 2340;
    const bool narrow = image.Width() < (1 << 26);
    for (int y = 0; y < image.Height(); y += rowStep) {
        const bool firstDark = Common::findRunStarts(image, y, runStarts);
        const int runCount = static_cast<int>(runStarts.size()) - 1;
        // Dark runs are every other one: even indices when the row starts dark.
        const int firstCentre = ((RINGS + 1) % 2 == 0) == firstDark ? RINGS + 1 : RINGS + 2;
        if (!thinCentre) {
            const auto firstWindow = static_cast<size_t>(firstCentre - RINGS);
            if (short16)
                markEvenWindows(runStarts, firstWindow, shortEvenRuns, shortOddRuns, evenWindows);
            else if (narrow)
                markEvenWindows(runStarts, firstWindow, evenRuns, oddRuns, evenWindows);
            else
                markEvenWindows(runStarts, firstWindow, wideEvenRuns, wideOddRuns, evenWindows);
        }
        for (int i = firstCentre; i + RINGS + 1 < runCount; i += 2) {
            const bool mayBe = thinCentre ? mayBeThinCentredPattern(runStarts.data() + i)
                                          : evenWindows[static_cast<size_t>((i - firstCentre) / 2)] != 0;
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
            if (!runsThrough<true>(image, x, y, maxRun, runs, top, bottom) || !isPattern(runs, verticalModule, thinCentre))
                continue;
            const int centerY = (top + bottom) / 2;
            int left = 0;
            int right = 0;
            float horizontalModule = 0;
            if (!image.get(x, centerY) || !runsThrough<false>(image, x, centerY, maxRun, runs, left, right) ||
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
