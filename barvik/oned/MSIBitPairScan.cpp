#include "barvik/oned/MSIBitPairScan.h"

#include "barvik/oned/MSIReader.h"
#include "barvik/oned/QuietZone.h"
#include "barvik/oned/RunWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace Barvik::OneD {
namespace {

// Quiet zone in narrow widths (a narrow width is a third of a bit pair); no space inside a symbol
// is wider than two.
constexpr int QUIET_ZONE_NARROW_WIDTHS = 5;
constexpr int WIDEST_INNER_SPACE = 3;

// A pair may differ from the mean width of the pairs before it by this factor either way.
constexpr int64_t PAIR_WIDTH_TOLERANCE_PERCENT = 40;

// The share of bar in a pair is 1/3 for a 0 bit and 2/3 for a 1 bit; after the threshold is set
// between the two groups, each pair must lie this far (in 1/256 of a pair) from it.
constexpr int64_t MIN_MARGIN = 12;

bool withinTolerance(int64_t width, int64_t reference)
{
    return 100 * width >= (100 - PAIR_WIDTH_TOLERANCE_PERCENT) * reference &&
           100 * width <= (100 + PAIR_WIDTH_TOLERANCE_PERCENT) * reference;
}

} // namespace

std::optional<MSIBitPairScan::Span> MSIBitPairScan::decode(const Common::BitArray& row, std::string& digits)
{
    std::array<int, 2> guard{};
    int offset = row.getNextSet(0);
    while (offset < row.Size()) {
        // The start guard is a wide bar and a narrow space: a 1 bit.
        const auto start = findRunWindow(row, offset, false, guard, [&](int patternStart, int) {
            const int pairWidth = guard[0] + guard[1];
            const int narrow = pairWidth / 3;
            return guard[0] > guard[1] && guard[0] <= 10 * guard[1] && narrow > 0 &&
                   hasQuietZoneBefore(row, patternStart, QUIET_ZONE_NARROW_WIDTHS * narrow,
                                      WIDEST_INNER_SPACE * narrow);
        });
        if (!start)
            return std::nullopt;
        offset = row.getNextSet(row.getNextUnset((*start)[0]));
        const int right = collectPairs(row, (*start)[1], guard[0] + guard[1]);
        if (right < 0 || !pairsToDigits(digits))
            continue;
        if (digits.size() >= MIN_DIGITS &&
            digits.back() - '0' == MSIReader::CalculateChecksumLuhn(std::string_view(digits).substr(0, digits.size() - 1)))
            return Span{(*start)[0], right};
    }
    return std::nullopt;
}

int MSIBitPairScan::collectPairs(const Common::BitArray& row, int position, int pairWidth)
{
    pairs_.clear();
    const int size = row.Size();
    int64_t widthSum = pairWidth;
    int64_t widthCount = 1;
    while (position < size && pairs_.size() < MAX_PAIRS) {
        const int64_t meanWidth = widthSum / widthCount;
        // Specks of noise split runs: a third of a module or less of the other colour inside a
        // bar or a space is taken as part of it (when a module is three pixels or more).
        const int speck = static_cast<int>(meanWidth / 9);
        int barEnd = row.getNextUnset(position);
        int spaceEnd = row.getNextSet(barEnd);
        if (barEnd - position <= speck && !pairs_.empty() && spaceEnd < size) {
            pairs_.back().space += spaceEnd - position;
            position = spaceEnd;
            continue;
        }
        while (spaceEnd - barEnd <= speck && spaceEnd < size) {
            barEnd = row.getNextUnset(spaceEnd);
            spaceEnd = row.getNextSet(barEnd);
        }
        const int bar = barEnd - position;
        const int space = spaceEnd - barEnd;
        const int narrow = static_cast<int>(meanWidth / 3);
        // A narrow bar (blur may have widened it to half a pair) followed by the quiet zone ends
        // the end guard.
        if (spaceEnd >= size || int64_t{space} > 2 * meanWidth) {
            const bool endGuard = pairs_.size() % 4 == 1 && 5 * int64_t{bar} < 3 * meanWidth &&
                                  hasQuietZoneAfter(row, barEnd, QUIET_ZONE_NARROW_WIDTHS * narrow,
                                                    WIDEST_INNER_SPACE * narrow);
            return endGuard ? barEnd : -1;
        }
        if (!withinTolerance(bar + space, meanWidth))
            return -1;
        pairs_.push_back({bar, space});
        // A running mean over the last pairs follows a module width that changes along the row.
        if (widthCount >= 8) {
            widthSum -= widthSum / widthCount;
            --widthCount;
        }
        widthSum += bar + space;
        ++widthCount;
        position = spaceEnd;
    }
    return -1;
}

bool MSIBitPairScan::pairsToDigits(std::string& digits) const
{
    digits.clear();
    if (pairs_.size() < 5)
        return false;
    // Share of bar per pair, scaled by 256; the two groups are split halfway between their means,
    // found by a few rounds of two-means starting from the extremes.
    const auto share = [](const BitPair& pair) { return (int64_t{pair.bar} << 8) / (pair.bar + pair.space); };
    int64_t low = 256;
    int64_t high = 0;
    for (const auto& pair : pairs_) {
        low = std::min(low, share(pair));
        high = std::max(high, share(pair));
    }
    int64_t threshold = (low + high) / 2;
    for (int round = 0; round < 4; ++round) {
        int64_t lowSum = 0, lowCount = 0, highSum = 0, highCount = 0;
        for (const auto& pair : pairs_) {
            const int64_t s = share(pair);
            if (s > threshold) {
                highSum += s;
                ++highCount;
            } else {
                lowSum += s;
                ++lowCount;
            }
        }
        if (lowCount == 0 || highCount == 0)
            return false;
        threshold = (lowSum / lowCount + highSum / highCount) / 2;
    }
    for (const auto& pair : pairs_)
        if (std::abs(share(pair) - threshold) < MIN_MARGIN)
            return false;

    // Four bits a digit, then the end guard's narrow bar and wide space: a 0 bit.
    const size_t digitCount = (pairs_.size() - 1) / 4;
    if (share(pairs_.back()) > threshold)
        return false;
    for (size_t d = 0; d < digitCount; ++d) {
        int value = 0;
        for (size_t b = 0; b < 4; ++b)
            value = (value << 1) | (share(pairs_[4 * d + b]) > threshold ? 1 : 0);
        if (value > 9)
            return false;
        digits.push_back(static_cast<char>('0' + value));
    }
    return true;
}

} // namespace Barvik::OneD
