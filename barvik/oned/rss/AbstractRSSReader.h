#pragma once
// Shared base of the RSS-14 and RSS Expanded readers: scratch counters for finder patterns and data
// characters, the finder-pattern ratio test and the module-count corrections.

#include "barvik/oned/OneDReader.h"

#include <algorithm>
#include <array>
#include <span>

namespace Barvik::OneD::RSS {

class AbstractRSSReader : public OneDReader {
public:
    static constexpr int MAX_AVG_VARIANCE = 51;        // 0.2 of a module, scaled by 256
    static constexpr int MAX_INDIVIDUAL_VARIANCE = 115; // 0.45 of a module, scaled by 256
    static constexpr float MIN_FINDER_PATTERN_RATIO = 9.5f / 12.0f;
    static constexpr float MAX_FINDER_PATTERN_RATIO = 12.5f / 14.0f;

    /// The value (index) of the first pattern the counters match, or false.
    static bool parseFinderValue(std::span<const int> counters, std::span<const std::array<int, 4>> finderPatterns,
                                 int& value);
    static int count(std::span<const int> array);
    /// Adds 1 to the element with the largest rounding error (the first on ties).
    static void increment(std::span<int> array, std::span<const float> errors);
    /// Subtracts 1 from the element with the smallest rounding error (the first on ties).
    static void decrement(std::span<int> array, std::span<const float> errors);
    /// How four runs (elements 2 to 5 of a finder) fit a finder's proportions: the first two runs
    /// make 9.5/12 to 12.5/14 of the four (Strict) and the widest run is under ten times the
    /// narrowest, or under ten times the narrowest plus a pixel (WithSlack, see below).
    enum class FinderFit { None, WithSlack, Strict };
    static FinderFit finderFit(std::span<const int, 4> counters)
    {
        // In integers: most windows of a row fail the ratio, so no division.
        const int firstTwoSum = counters[0] + counters[1];
        const int sum = firstTwoSum + counters[2] + counters[3];
        if (sum <= 0 || 24 * firstTwoSum < 19 * sum || 28 * firstTwoSum > 25 * sum)
            return FinderFit::None;
        const int minCounter = std::min(std::min(counters[0], counters[1]), std::min(counters[2], counters[3]));
        const int maxCounter = std::max(std::max(counters[0], counters[1]), std::max(counters[2], counters[3]));
        if (maxCounter < 10 * minCounter)
            return FinderFit::Strict;
        return maxCounter < 10 * (minCounter + 1) ? FinderFit::WithSlack : FinderFit::None;
    }
    /// Whether four runs (elements 2 to 5 of a finder) have a finder's proportions.
    static bool isFinderPattern(std::span<const int> counters);
    /// isFinderPattern with a pixel of slack on the narrowest run: at four pixels a module or less,
    /// blur and ink spread take a pixel from a one-module space, and the eight- and nine-module
    /// runs of the finders then exceed ten times its width.
    static_assert(19.0f / 24.0f == MIN_FINDER_PATTERN_RATIO && 25.0f / 28.0f == MAX_FINDER_PATTERN_RATIO);
    static bool isFinderPatternWithSlack(std::span<const int> counters);

protected:
    /// Whether the window in decodeFinderCounters_, passing the finder test only with slack, is a
    /// finder of `finderPatterns` once `firstCounter` (element 1) is put before it. Cheap enough to
    /// keep the second try for rows where one could be found.
    bool slackWindowParses(int firstCounter, std::span<const std::array<int, 4>> finderPatterns) const;
    /// Pixels of the run that ends just before `position` (its colour differs from `position`'s).
    static int runLengthBefore(const Common::BitArray& row, int position);

    std::array<int, 4> decodeFinderCounters_{};
    std::array<int, 8> dataCharacterCounters_{};
    std::array<float, 4> oddRoundingErrors_{};
    std::array<float, 4> evenRoundingErrors_{};
    std::array<int, 4> oddCounts_{};
    std::array<int, 4> evenCounts_{};

    /// Rounds the eight data counters to module counts into the odd (even index) and even counts,
    /// keeping the rounding errors. `clampToRange` limits each count to 1...8; otherwise counts
    /// below 0.3 or above 8.7 modules fail.
    bool roundDataCounters(float elementWidth, bool clampToRange);
    /// Applies the increments and decrements that the parity and sum rules asked for; false when
    /// they contradict each other.
    bool applyCountAdjustments(bool incrementOdd, bool decrementOdd, bool incrementEven, bool decrementEven);
    /// The shared parity and sum rules: `mismatch` = odd sum + even sum - modules.
    static bool resolveMismatch(int mismatch, bool oddParityBad, bool evenParityBad, int oddSum, int evenSum,
                                bool& incrementOdd, bool& decrementOdd, bool& incrementEven, bool& decrementEven);
    /// Shifts the finder counters one place right and puts `firstCounter` first.
    void prependFinderCounter(int firstCounter);
};

} // namespace Barvik::OneD::RSS
