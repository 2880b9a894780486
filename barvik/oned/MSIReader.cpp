#include "barvik/oned/MSIReader.h"

#include "barvik/oned/QuietZone.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {
namespace {

// A wide element is 1.5 to 5 times as wide as a narrow one.
constexpr float MIN_RATIO = 1.5f;
constexpr float MAX_RATIO = 5.0f;
// Quiet zone on either side, in narrow widths. Inside a symbol white runs are at most two narrow
// widths (a wide space), so a guard look-alike within the bars, or a bit pattern spelling the end
// guard, is not taken for the symbol's edge.
constexpr int QUIET_ZONE_NARROW_WIDTHS = 5;
// A row that enters or leaves a tilted symbol through the ends of its bars finds white there and
// reads a piece of it: a guard look-alike is a digit's bit 1 (wide bar, narrow space) or bit 0
// (narrow bar, wide space) before a bar cut short. Without a check digit to catch that, a reading
// needs the full quiet zone of ten narrow widths on both sides, wider than the gap between the
// bar ends and the printed digits or the label's edge.
constexpr int UNCHECKED_QUIET_ZONE_NARROW_WIDTHS = 10;

} // namespace

std::optional<Result> MSIReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    if (auto result = decodeWithGuardThreshold(rowNumber, row, settings))
        return result;
    // Runs only where the reading above found nothing, and always asks for the check digit.
    const auto span = bitPairScan_.decode(row, decodeRowResult_);
    if (!span)
        return std::nullopt;
    return makeResult(static_cast<float>(span->left), static_cast<float>(span->right), rowNumber, settings);
}

std::optional<Result> MSIReader::decodeWithGuardThreshold(int rowNumber, const Common::BitArray& row,
                                                          const DecodeSettings& settings)
{
    decodeRowResult_.clear();
    const auto startRange = findStartPattern(row);
    if (!startRange)
        return std::nullopt;

    int nextStart = row.getNextSet((*startRange)[1]);
    int lastStart = nextStart;
    while (true) {
        const bool measured = recordPattern(row, nextStart, counters_);
        const auto digit = measured ? patternToChar(toPattern(counters_)) : std::nullopt;
        if (!digit) {
            const auto endRange = findEndPattern(row, nextStart);
            if (!endRange)
                return std::nullopt;
            lastStart = nextStart;
            nextStart = (*endRange)[1];
            break;
        }
        decodeRowResult_.push_back(*digit);
        lastStart = nextStart;
        nextStart = row.getNextSet(nextStart + std::accumulate(counters_.begin(), counters_.end(), 0));
    }

    if (decodeRowResult_.size() < 3)
        return std::nullopt;

    const std::string_view number(decodeRowResult_.data(), decodeRowResult_.size() - 1);
    if (decodeRowResult_.back() - '0' != CalculateChecksumLuhn(number)) {
        if (usingCheckDigit_)
            return std::nullopt;
        // Near the row edge, as for every reading (QuietZone.h; the widest inner space is three
        // narrow widths, the start guard's width).
        const int quiet = UNCHECKED_QUIET_ZONE_NARROW_WIDTHS * startGuardWidth_ / 3;
        if (!hasQuietZoneBefore(row, (*startRange)[0], quiet, startGuardWidth_) ||
            !hasQuietZoneAfter(row, nextStart, quiet, startGuardWidth_))
            return std::nullopt;
    }

    const float left = static_cast<float>((*startRange)[0] + (*startRange)[1]) / 2.0f;
    const float right = static_cast<float>(lastStart + nextStart) / 2.0f;
    return makeResult(left, right, rowNumber, settings);
}

Result MSIReader::makeResult(float left, float right, int rowNumber, const DecodeSettings& settings) const
{
    ByteArray rawBytes(decodeRowResult_.begin(), decodeRowResult_.end());
    return Result(decodeRowResult_, std::move(rawBytes), scanLineEnds(left, right, rowNumber, settings), BarcodeFormat::MSI);
}

bool MSIReader::isWideNarrowPair(int wide, int narrow)
{
    if (narrow <= 0)
        return false;
    const float ratio = static_cast<float>(wide) / static_cast<float>(narrow);
    return ratio >= MIN_RATIO && ratio <= MAX_RATIO;
}

std::optional<PixelRange> MSIReader::findStartPattern(const Common::BitArray& row)
{
    std::array<int, 2> counters{};
    return findRunWindow(row, row.getNextSet(0), false, counters, [&](int patternStart, int x) {
        if (!isWideNarrowPair(counters[0], counters[1]))
            return false;
        averageCounterWidth_ = ((counters[0] + counters[1]) << INTEGER_MATH_SHIFT) / 2;
        startGuardWidth_ = counters[0] + counters[1];
        // White before the guard, clipped at the row start: half the guard's width, and the quiet
        // zone (the guard is a wide and a narrow element, three narrow widths).
        quietZone_ = std::max((x - patternStart) >> 1, QUIET_ZONE_NARROW_WIDTHS * (counters[0] + counters[1]) / 3);
        // Near the row start, see QuietZone.h; no space inside a symbol is wider than three narrow
        // widths (two, widened by blur), the width of the guard.
        return toPattern(counters) == START_ENCODING &&
               hasQuietZoneBefore(row, patternStart, quietZone_, counters[0] + counters[1]);
    });
}

std::optional<PixelRange> MSIReader::findEndPattern(const Common::BitArray& row, int rowOffset)
{
    std::array<int, 3> counters{};
    if (!recordPattern(row, rowOffset, counters) || !isWideNarrowPair(counters[1], counters[0]) ||
        toPattern(counters) != END_ENCODING)
        return std::nullopt;
    const int x = rowOffset + std::accumulate(counters.begin(), counters.end(), 0);
    // White after the guard for half its width and the quiet zone; near the row end, see QuietZone.h
    // (the guard is four narrow widths, the widest inner space three).
    const int quiet = std::max((x - rowOffset) >> 1, quietZone_);
    if (!hasQuietZoneAfter(row, x, quiet, 3 * (x - rowOffset) / 4))
        return std::nullopt;
    return PixelRange{rowOffset, x};
}

int MSIReader::toPattern(std::span<const int> counters) const
{
    int pattern = 0;
    for (size_t i = 0; i < counters.size(); ++i) {
        const bool narrow = (counters[i] << INTEGER_MATH_SHIFT) < averageCounterWidth_;
        if (i % 2 == 0)
            pattern = narrow ? (pattern << 1) | 1 : (pattern << 2) | 3;
        else
            pattern = narrow ? pattern << 1 : pattern << 2;
    }
    return pattern;
}

std::optional<char> MSIReader::patternToChar(int pattern)
{
    const auto found = std::find(CHARACTER_ENCODINGS.begin(), CHARACTER_ENCODINGS.end(), pattern);
    if (found == CHARACTER_ENCODINGS.end())
        return std::nullopt;
    return ALPHABET_STRING[static_cast<size_t>(found - CHARACTER_ENCODINGS.begin())];
}

int MSIReader::CalculateChecksumLuhn(std::string_view number)
{
    const int length = static_cast<int>(number.size());
    int sum = 0;
    for (int i = length - 2; i >= 0; i -= 2)
        sum += number[static_cast<size_t>(i)] - '0';
    for (int i = length - 1; i >= 0; i -= 2)
        sum += doubleAndCrossSum[static_cast<size_t>(number[static_cast<size_t>(i)] - '0')];
    return (10 - sum % 10) % 10;
}

} // namespace Barvik::OneD
