/*
 * Reads one ITF symbol from a binarised row. decodeRow first takes the guards nearest the row
 * ends, the start from the measured runs and the end from a mirrored copy, then reads the digit
 * pairs between them. If any step fails or the length is not allowed, decodeFromAnyStart tries
 * each start guard in turn and reads forwards to an end guard. The start guard sets
 * narrowLineWidth_, which the end guard's quiet zone check then uses, and text_ collects the
 * digits for whichever path succeeds.
 */
#include "barvik/oned/ITFReader.h"

#include "barvik/oned/QuietZone.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

std::optional<Result> ITFReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    // runs_ is refilled from each row and kept by the reader between calls.
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> ITFReader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                           const DecodeSettings& settings)
{
    // A null pointer means the default lengths in isAllowedLength.
    const std::vector<int>* allowedLengths = settings.allowedLengths ? &*settings.allowedLengths : nullptr;
    auto startRange = decodeStart(row, runs);
    // The end guard is searched only after a start guard is found, because its quiet zone check
    // needs the start guard's narrow width.
    auto endRange = startRange ? decodeEnd(row) : std::nullopt;
    // decodeMiddle appends, so leftover digits from an earlier row are removed first.
    text_.clear();
    if (!startRange || !endRange || !decodeMiddle(row, (*startRange)[1], (*endRange)[0], text_) ||
        !isAllowedLength(static_cast<int>(text_.size()), allowedLengths)) {
        // The guards nearest the row ends were clutter, or the digits between them did not read:
        // look for a symbol at every later start guard.
        const auto found = decodeFromAnyStart(row, runs, allowedLengths);
        if (!found)
            return std::nullopt;
        startRange = found->first;
        endRange = found->second;
    }

    // The reported ends are the inner edges: where the start guard ends and where the end guard
    // begins.
    return Result(text_, std::nullopt,
                  scanLineEnds(static_cast<float>((*startRange)[1]), static_cast<float>((*endRange)[0]), rowNumber, settings),
                  BarcodeFormat::ITF);
}

bool ITFReader::isAllowedLength(int length, const std::vector<int>* allowedLengths)
{
    // A caller's list replaces the defaults and starts the maximum at 0: with {4}, a length of 2
    // fails and 6 passes.
    int maxAllowedLength = LARGEST_DEFAULT_ALLOWED_LENGTH;
    std::span<const int> allowed = DEFAULT_ALLOWED_LENGTHS;
    if (allowedLengths != nullptr) {
        allowed = *allowedLengths;
        maxAllowedLength = 0;
    }
    // Any length above 14 passes, with the default list or with a caller's.
    if (length > LARGEST_DEFAULT_ALLOWED_LENGTH)
        return true;
    for (const int allowedLength : allowed) {
        if (length == allowedLength)
            return true;
        maxAllowedLength = std::max(maxAllowedLength, allowedLength);
    }
    // Lengths above every listed one pass; with the defaults, 7 is below 14 and fails.
    return length > maxAllowedLength;
}

bool ITFReader::decodeMiddle(const Common::BitArray& row, int payloadStart, int payloadEnd, std::string& resultString)
{
    // Ten runs per pair of digits: the bars spell the first, the spaces the second.
    std::array<int, 10> counterDigitPair{};
    std::array<int, 5> counterBlack{};
    std::array<int, 5> counterWhite{};

    while (payloadStart < payloadEnd) {
        if (!recordPattern(row, payloadStart, counterDigitPair))
            return false;
        for (size_t k = 0; k < 5; ++k) {
            counterBlack[k] = counterDigitPair[2 * k];
            counterWhite[k] = counterDigitPair[2 * k + 1];
        }
        int bestMatch = 0;
        if (!decodeDigit(counterBlack, bestMatch))
            return false;
        resultString.push_back(static_cast<char>('0' + bestMatch));
        if (!decodeDigit(counterWhite, bestMatch))
            return false;
        resultString.push_back(static_cast<char>('0' + bestMatch));
        payloadStart += std::accumulate(counterDigitPair.begin(), counterDigitPair.end(), 0);
    }
    return true;
}

std::optional<PixelRange> ITFReader::decodeStart(const Common::BitArray& row, const RowRuns& runs)
{
    const int endStart = skipWhiteSpace(row);
    if (endStart < 0)
        return std::nullopt;
    const auto startPattern = findGuardPattern(runs, endStart, START_PATTERN);
    if (!startPattern)
        return std::nullopt;
    // The guard is four narrow elements: their mean width is the narrow width of the symbol.
    narrowLineWidth_ = ((*startPattern)[1] - (*startPattern)[0]) >> 2;
    // narrowLineWidth_ has just been set, even if this check fails: for a 20-pixel guard it is 5,
    // so 50 pixels of quiet zone are asked for.
    if (!validateQuietZone(row, (*startPattern)[0]))
        return std::nullopt;
    return startPattern;
}

bool ITFReader::validateQuietZone(const Common::BitArray& row, int startPattern) const
{
    return hasQuietZone(row, startPattern, narrowLineWidth_, QUIET_ZONE_NARROW_WIDTHS);
}

bool ITFReader::hasQuietZone(const Common::BitArray& row, int position, int narrowWidth, int narrowWidths)
{
    // No space inside a symbol is wider than a wide element, three (blurred: four) narrow widths.
    const int64_t quiet = std::min<int64_t>(int64_t{narrowWidth} * narrowWidths, row.Size());
    const int64_t widestSpace = std::min<int64_t>(int64_t{narrowWidth} * (W + 1), row.Size());
    // With narrow width 5 the quiet zone is 50 pixels and the widest space 4 x 5 = 20; both are
    // clipped to the row size in 64 bits, so the casts back to int keep the value.
    return hasQuietZoneBefore(row, position, static_cast<int>(quiet), static_cast<int>(widestSpace));
}

std::optional<std::pair<PixelRange, PixelRange>> ITFReader::decodeFromAnyStart(const Common::BitArray& row,
                                                                              const RowRuns& runs,
                                                                              const std::vector<int>* allowedLengths)
{
    int offset = row.getNextSet(0);
    std::array<int, START_PATTERN.size()> counters{};
    while (offset < row.Size()) {
        // A start guard with its quiet zone. The quiet zone is tested first: on a busy row it
        // rules out nearly every window, for less than the pattern match costs.
        const auto start = findRunWindow(runs, offset, false, counters, [&](int begin, int end) {
            const int narrowWidth = (end - begin) >> 2;
            // A zero narrow width would ask for no quiet zone at all, so guards under four pixels
            // wide are skipped.
            return narrowWidth > 0 && hasQuietZone(row, begin, narrowWidth, REDUCED_QUIET_ZONE_NARROW_WIDTHS) &&
                   patternMatchVariance(counters, START_PATTERN, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
        });
        if (!start)
            return std::nullopt;
        // The next try starts at the guard's second bar.
        offset = row.getNextSet(row.getNextUnset((*start)[0]));
        const int narrowWidth = ((*start)[1] - (*start)[0]) >> 2;
        PixelRange endGuard{};
        // decodeForwards appends to text_, so each start begins empty; after a success the digits
        // stay there for decodeRow.
        text_.clear();
        if (decodeForwards(row, (*start)[1], narrowWidth, endGuard) &&
            isAllowedLength(static_cast<int>(text_.size()), allowedLengths))
            return std::pair{*start, endGuard};
    }
    return std::nullopt;
}

bool ITFReader::decodeForwards(const Common::BitArray& row, int position, int narrowWidth, PixelRange& endGuard)
{
    std::array<int, 10> pair{};
    std::array<int, 5> bars{};
    std::array<int, 5> spaces{};
    std::array<int, 3> end{};
    // Each round reads two digits, so at most 40 pairs are read before this start is given up.
    while (text_.size() < MAX_FORWARD_DIGITS) {
        // The end guard comes with white after it, which no digit pair has.
        if (recordPattern(row, position, end) &&
            patternMatchVariance(end, END_PATTERN, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE) {
            const int guardEnd = position + end[0] + end[1] + end[2];
            // The end guard is five modules wide, so its width over five estimates the narrow
            // width, never below the start's: narrow 4 and a 25-pixel guard give 5, so 30 pixels
            // of quiet zone.
            const int endNarrow = std::max(narrowWidth, (guardEnd - position) / 5);
            // Requiring text_ to be non-empty means a symbol holds at least one digit pair.
            if (!text_.empty() && hasQuietZoneAfter(row, guardEnd, REDUCED_QUIET_ZONE_NARROW_WIDTHS * endNarrow, (W + 1) * endNarrow)) {
                endGuard = {position, guardEnd};
                return true;
            }
        }
        // No end guard here, so the same position is read as a digit pair.
        if (!recordPattern(row, position, pair))
            return false;
        for (size_t k = 0; k < 5; ++k) {
            bars[k] = pair[2 * k];
            spaces[k] = pair[2 * k + 1];
        }
        int digit = 0;
        if (!decodeDigit(bars, digit))
            return false;
        text_.push_back(static_cast<char>('0' + digit));
        if (!decodeDigit(spaces, digit))
            return false;
        text_.push_back(static_cast<char>('0' + digit));
        position += std::accumulate(pair.begin(), pair.end(), 0);
    }
    return false;
}

int ITFReader::skipWhiteSpace(const Common::BitArray& row)
{
    const int endStart = row.getNextSet(0);
    return endStart == row.Size() ? -1 : endStart;
}

std::optional<PixelRange> ITFReader::decodeEnd(const Common::BitArray& row)
{
    // Search the end guard from the right on a mirrored copy; the caller's row stays as it is.
    reversed_ = row;
    reversed_.reverse();
    const int endStart = skipWhiteSpace(reversed_);
    if (endStart < 0)
        return std::nullopt;
    const auto endPattern = findGuardPattern(reversed_, endStart, END_PATTERN_REVERSED);
    // The quiet zone uses narrowLineWidth_ from decodeStart, so this must run after it.
    if (!endPattern || !validateQuietZone(reversed_, (*endPattern)[0]))
        return std::nullopt;
    const int size = row.Size();
    // Mirrored index r is size - 1 - r, so a range [3, 10) in a 100-pixel row maps back to [90,
    // 97).
    return PixelRange{size - (*endPattern)[1], size - (*endPattern)[0]};
}

template <typename Row, size_t L>
std::optional<PixelRange> ITFReader::findGuardPattern(const Row& row, int rowOffset, const std::array<int, L>& pattern)
{
    std::array<int, L> counters{};
    return findRunWindow(row, rowOffset, false, counters, [&](int, int) {
        return patternMatchVariance(counters, pattern, MAX_INDIVIDUAL_VARIANCE) < MAX_AVG_VARIANCE;
    });
}

bool ITFReader::decodeDigit(std::span<const int> counters, int& bestMatch)
{
    int bestVariance = MAX_AVG_VARIANCE; // worst variance we'll accept
    bestMatch = -1;
    // The counters are set up once for the nine modules of a digit and then scored against each of
    // the ten digit patterns.
    const WindowMatch window(counters, DIGIT_MODULES, MAX_INDIVIDUAL_VARIANCE);
    for (size_t i = 0; i < PATTERNS.size(); ++i) {
        const int variance = window.variance(PATTERNS[i]);
        // Strictly less: a variance of 107 or more never matches, and on a tie the lower digit
        // stays.
        if (variance < bestVariance) {
            bestVariance = variance;
            bestMatch = static_cast<int>(i);
        }
    }
    return bestMatch >= 0;
}

} // namespace Barvik::OneD
