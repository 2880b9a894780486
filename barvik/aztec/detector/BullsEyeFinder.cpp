#include "barvik/aztec/detector/BullsEyeFinder.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/common/RowRuns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// A necessary condition of isPattern, for the seven runs of every other window at once: window j
// holds the runs from firstWindow + 2 j on, so that its centre run is dark (mayBe[j]). Each run
// must satisfy |run - total / 7| < total / 14, tested in integers as T <= 14 run <= 3 T with room
// for the rounding of isPattern's floats. With `ThinCentre` the six rings must satisfy
// T6 <= 12 run <= 3 T6 for their total T6, and the centre 4 run <= T6. The windows' runs are split
// into those at even and at odd offsets, so that each window reads both at unit stride: without
// branches and over plain arrays, the compiler vectorises it. On noise most windows are tested and
// every test is a coin toss.
template <bool ThinCentre, typename Int>
BARVIK_LEAF_LOOP
void markWindows(const std::vector<int>& runStarts, size_t firstWindow, std::vector<Int>& evenRuns,
                 std::vector<Int>& oddRuns, std::vector<uint8_t>& mayBe)
{
    const size_t runCount = runStarts.size() - 1;
    const size_t windows = runCount >= firstWindow + PATTERN_RUNS ? (runCount - firstWindow - PATTERN_RUNS) / 2 + 1 : 0;
    mayBe.resize(windows);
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
    constexpr Int scale = ThinCentre ? 12 : 14;
    for (size_t j = 0; j < windows; ++j) {
        const Int centre = odd[j + 1];
        const auto rings = static_cast<Int>(even[j] + odd[j] + even[j + 1] + even[j + 2] + odd[j + 2] + even[j + 3]);
        const auto total = static_cast<Int>(ThinCentre ? rings : rings + centre);
        const auto limit = static_cast<Int>(3 * total);
        const auto fits = [total, limit](Int run) {
            const auto scaled = static_cast<Int>(scale * run);
            return static_cast<int>(scaled <= limit) & static_cast<int>(scaled >= total);
        };
        const int centreFits = ThinCentre ? static_cast<int>(static_cast<Int>(4 * centre) <= total) : fits(centre);
        mayBe[j] = static_cast<uint8_t>(fits(even[j]) & fits(odd[j]) & fits(even[j + 1]) & centreFits &
                                        fits(even[j + 2]) & fits(odd[j + 2]) & fits(even[j + 3]));
    }
}

// The candidates found so far, column by column, so that a new one is compared with all of them at
// once: noise gives hundreds.
struct FoundCentres {
    std::vector<int> xs;
    std::vector<int> ys;
    std::vector<float> sizes;

    void add(int x, int y, float size)
    {
        xs.push_back(x);
        ys.push_back(y);
        sizes.push_back(size);
    }

    std::vector<BullsEyeCandidate> candidates() const
    {
        std::vector<BullsEyeCandidate> all;
        all.reserve(xs.size());
        for (size_t k = 0; k < xs.size(); ++k)
            all.push_back({{xs[k], ys[k]}, sizes[k]});
        return all;
    }
};

// Whether a candidate lies within three module sizes (the larger of the two) of (x, y) in both
// directions; over all of them without branches, so that the compiler vectorises it.
BARVIK_LEAF_LOOP
bool isNearAny(const FoundCentres& found, int x, int y, float size)
{
    int near = 0;
    for (size_t k = 0; k < found.xs.size(); ++k) {
        const float limit = 3.0f * std::max(size, found.sizes[k]);
        near |= static_cast<int>(std::abs(static_cast<float>(found.xs[k] - x)) < limit) &
                static_cast<int>(std::abs(static_cast<float>(found.ys[k] - y)) < limit);
    }
    return near != 0;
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
    FoundCentres found;
    std::vector<int> runStarts;
    std::vector<int16_t> shortEvenRuns;
    std::vector<int16_t> shortOddRuns;
    std::vector<int32_t> evenRuns;
    std::vector<int32_t> oddRuns;
    std::vector<int64_t> wideEvenRuns;
    std::vector<int64_t> wideOddRuns;
    std::vector<uint8_t> windowMayBe;
    // Every product stays exact in 16 bits up to rows of 2340 pixels (14 times a run, three times
    // a row's runs), in 32 bits up to rows of 2^26 pixels.
    const bool short16 = image.Width() <= 2340;
    const bool narrow = image.Width() < (1 << 26);
    for (int y = 0; y < image.Height(); y += rowStep) {
        const bool firstDark = Common::findRunStarts(image, y, runStarts);
        const int runCount = static_cast<int>(runStarts.size()) - 1;
        // Dark runs are every other one: even indices when the row starts dark.
        const int firstCentre = ((RINGS + 1) % 2 == 0) == firstDark ? RINGS + 1 : RINGS + 2;
        const auto firstWindow = static_cast<size_t>(firstCentre - RINGS);
        const auto mark = [&](auto& even, auto& odd) {
            if (thinCentre)
                markWindows<true>(runStarts, firstWindow, even, odd, windowMayBe);
            else
                markWindows<false>(runStarts, firstWindow, even, odd, windowMayBe);
        };
        if (short16)
            mark(shortEvenRuns, shortOddRuns);
        else if (narrow)
            mark(evenRuns, oddRuns);
        else
            mark(wideEvenRuns, wideOddRuns);
        // Ring 4 must follow the last window tested.
        const size_t windows = runCount > firstCentre + RINGS + 1
                                   ? std::min(windowMayBe.size(), static_cast<size_t>(runCount - firstCentre - RINGS) / 2)
                                   : 0;
        for (size_t j = 0; j < windows; ++j) {
            // Nearly every window fails: eight at a time are passed over while none may be one.
            if (uint64_t eight = 0; j % 8 == 0 && j + 8 <= windows) {
                std::memcpy(&eight, windowMayBe.data() + j, sizeof eight);
                if (eight == 0) {
                    j += 7;
                    continue;
                }
            }
            if (windowMayBe[j] == 0)
                continue;
            const int i = firstCentre + 2 * static_cast<int>(j);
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
            if (!isNearAny(found, x, centerY, size))
                found.add(x, centerY, size);
        }
    }
    std::vector<BullsEyeCandidate> candidates = found.candidates();
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BullsEyeCandidate& a, const BullsEyeCandidate& b) { return a.moduleSize > b.moduleSize; });
    if (static_cast<int>(candidates.size()) > maxCandidates)
        candidates.resize(static_cast<size_t>(maxCandidates));
    return candidates;
}

} // namespace Barvik::Aztec::Internal
