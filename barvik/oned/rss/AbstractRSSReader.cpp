/*
 * Shared helpers of the RSS readers that turn measured pixel runs into module counts. Finder
 * windows are tested for their proportions by finderFit and matched against a caller's table of
 * patterns by parseFinderValue. For data characters, roundDataCounters rounds the counters,
 * resolveMismatch decides which of the odd and even sets must gain or lose a module, and
 * applyCountAdjustments carries that out through increment and decrement. These steps share the
 * odd and even counts and rounding errors, so roundDataCounters must run first for each character.
 */
#include "barvik/oned/rss/AbstractRSSReader.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD::RSS {

// Patterns are tried in table order and the first one under the average variance limit wins, so on
// two matches the lower index is reported. `value` is written only on success.
bool AbstractRSSReader::parseFinderValue(std::span<const int> counters,
                                         std::span<const std::array<int, 4>> finderPatterns, int& value)
{
    for (size_t i = 0; i < finderPatterns.size(); ++i) {
        if (patternMatchVariance(counters, finderPatterns[i], MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE) {
            value = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

int AbstractRSSReader::count(std::span<const int> array)
{
    // An empty span sums to 0.
    return std::accumulate(array.begin(), array.end(), 0);
}

void AbstractRSSReader::increment(std::span<int> array, std::span<const float> errors)
{
    // The module goes to the element whose measured width lost most in rounding (largest value
    // minus count). For example, errors {-0.2, 0.4, 0.4, 0.1} pick index 1.
    size_t index = 0;
    float biggestError = errors[0];
    for (size_t i = 1; i < array.size(); ++i) {
        if (errors[i] > biggestError) {
            biggestError = errors[i];
            index = i;
        }
    }
    ++array[index];
}

void AbstractRSSReader::decrement(std::span<int> array, std::span<const float> errors)
{
    // This mirrors increment: the element rounded up most (the most negative error) gives up the
    // module. For example, errors {0.1, -0.3, 0.2, -0.1} pick index 1.
    size_t index = 0;
    float smallestError = errors[0];
    for (size_t i = 1; i < array.size(); ++i) {
        if (errors[i] < smallestError) {
            smallestError = errors[i];
            index = i;
        }
    }
    --array[index];
}

bool AbstractRSSReader::isFinderPattern(std::span<const int> counters)
{
    // Only the first four entries of the span are looked at.
    return finderFit(counters.first<4>()) == FinderFit::Strict;
}

bool AbstractRSSReader::isFinderPatternWithSlack(std::span<const int> counters)
{
    return finderFit(counters.first<4>()) != FinderFit::None;
}

bool AbstractRSSReader::roundDataCounters(float elementWidth, bool clampToRange)
{
    for (size_t i = 0; i < dataCharacterCounters_.size(); ++i) {
        // For example, 13 pixels at 2.0 pixels a module give 6.5, which rounds to 7 with error
        // -0.5. 1 pixel at 4.0 gives 0.25, which fails unless clamped; clamped, it counts 1 with
        // error -0.75.
        const float value = static_cast<float>(dataCharacterCounters_[i]) / elementWidth;
        int count = static_cast<int>(value + 0.5f);
        if (count < 1) {
            if (!clampToRange && value < 0.3f)
                return false;
            count = 1;
        } else if (count > 8) {
            if (!clampToRange && value > 8.7f)
                return false;
            count = 8;
        }
        // Bars and spaces alternate, so indices 0, 2, 4 and 6 fill the odd arrays and the odd
        // indices fill the even arrays, both at i / 2.
        const size_t offset = i / 2;
        if ((i & 1) == 0) {
            oddCounts_[offset] = count;
            oddRoundingErrors_[offset] = value - static_cast<float>(count);
        } else {
            evenCounts_[offset] = count;
            evenRoundingErrors_[offset] = value - static_cast<float>(count);
        }
    }
    return true;
}

bool AbstractRSSReader::resolveMismatch(int mismatch, bool oddParityBad, bool evenParityBad, int oddSum, int evenSum,
                                        bool& incrementOdd, bool& decrementOdd, bool& incrementEven,
                                        bool& decrementEven)
{
    // A mismatch of 1 means one module too many, so only the set with the wrong parity may lose
    // one. If both sets or neither have the wrong parity, the counts cannot be repaired. A
    // mismatch of -1 is handled the same way with a gain.
    switch (mismatch) {
    case 1:
        if (oddParityBad) {
            if (evenParityBad)
                return false;
            decrementOdd = true;
        } else {
            if (!evenParityBad)
                return false;
            decrementEven = true;
        }
        return true;
    case -1:
        if (oddParityBad) {
            if (evenParityBad)
                return false;
            incrementOdd = true;
        } else {
            if (!evenParityBad)
                return false;
            incrementEven = true;
        }
        return true;
    // With the total right, the parities must agree. Both wrong means a module sits on the wrong
    // side; only one wrong cannot be resolved.
    case 0:
        if (oddParityBad) {
            if (!evenParityBad)
                return false;
            // Both sums are off by one: move a module from the larger side to the smaller.
            if (oddSum < evenSum) {
                incrementOdd = true;
                decrementEven = true;
            } else {
                decrementOdd = true;
                incrementEven = true;
            }
        } else if (evenParityBad) {
            return false;
        }
        return true;
    // Totals off by two or more modules are rejected.
    default:
        return false;
    }
}

bool AbstractRSSReader::applyCountAdjustments(bool incrementOdd, bool decrementOdd, bool incrementEven,
                                              bool decrementEven)
{
    // An increment and a decrement on the same set contradict each other and fail the character.
    // Such a pair can arise when range checks made before resolveMismatch set one flag and
    // resolveMismatch sets the other.
    if (incrementOdd) {
        if (decrementOdd)
            return false;
        increment(oddCounts_, oddRoundingErrors_);
    }
    if (decrementOdd)
        decrement(oddCounts_, oddRoundingErrors_);
    if (incrementEven) {
        if (decrementEven)
            return false;
        increment(evenCounts_, evenRoundingErrors_);
    }
    if (decrementEven)
        decrement(evenCounts_, evenRoundingErrors_);
    return true;
}

bool AbstractRSSReader::slackWindowParses(int firstCounter, std::span<const std::array<int, 4>> finderPatterns) const
{
    // The window is built in a local array, so decodeFinderCounters_ stays unchanged while the
    // search goes on.
    const std::array<int, 4> counters{firstCounter, decodeFinderCounters_[0], decodeFinderCounters_[1],
                                      decodeFinderCounters_[2]};
    int value = 0;
    return parseFinderValue(counters, finderPatterns, value);
}

int AbstractRSSReader::runLengthBefore(const Common::BitArray& row, int position)
{
    // The walk goes back over pixels of the other colour. For example, at position 10 with pixels
    // 7 to 9 of the other colour and pixel 6 of the same colour, it stops at 6 and returns 3. A
    // run reaching the row's start returns `position`.
    const bool colour = row.get(position);
    int start = position - 1;
    while (start >= 0 && row.get(start) != colour)
        --start;
    return position - 1 - start;
}

void AbstractRSSReader::prependFinderCounter(int firstCounter)
{
    // The last counter (element 5) falls off, leaving elements 1 to 4 for parseFinderValue's
    // four-wide patterns.
    std::copy_backward(decodeFinderCounters_.begin(), decodeFinderCounters_.end() - 1, decodeFinderCounters_.end());
    decodeFinderCounters_[0] = firstCounter;
}

} // namespace Barvik::OneD::RSS
