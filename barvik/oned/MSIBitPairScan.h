#pragma once
// A second way to read MSI, for rows where the guard-measured threshold fails: every bit is a bar
// and a space of three modules together (narrow bar and wide space for 0, wide bar and narrow space
// for 1), so each bit is read from its own pair: its share of bar against a threshold found from
// all pairs of the symbol. That follows module widths that change along the row (perspective) and
// bars that blur or ink spread made wider or narrower.

#include "barvik/common/BitArray.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace Barvik::OneD {

class MSIBitPairScan {
public:
    /// Ends of the symbol read: the start guard's first pixel and the end guard's last.
    struct Span {
        int left = 0;
        int right = 0;
    };

    MSIBitPairScan() { pairs_.reserve(MAX_PAIRS); }

    /// The digits of the first symbol in the row, scanning start guards left to right, that has
    /// quiet zones on both sides, consistent pair widths, a clear split of its bits, at least
    /// MIN_DIGITS digits and a valid Luhn check digit at its end; the digits go to `digits`.
    std::optional<Span> decode(const Common::BitArray& row, std::string& digits);

    static constexpr size_t MIN_DIGITS = 4;

private:
    struct BitPair {
        int bar;
        int space;
    };
    static constexpr size_t MAX_DIGITS = 40;
    static constexpr size_t MAX_PAIRS = 4 * MAX_DIGITS + 1;

    /// From the first digit bar at `position`: the pairs up to the end guard's last bar, which is
    /// followed by the quiet zone; the pixel after that bar, or -1.
    int collectPairs(const Common::BitArray& row, int position, int pairWidth);
    bool pairsToDigits(std::string& digits) const;

    std::vector<BitPair> pairs_;
};

} // namespace Barvik::OneD
