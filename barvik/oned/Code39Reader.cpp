/*
 * Reads one Code 39 symbol from a row of pixels. The run-free decodeRow fills the member runs_ and
 * delegates. The other decodeRow finds the start asterisk over the runs, then reads nine-element
 * characters from the bits. Each character goes through toNarrowWidePattern (exactly three wide
 * elements) and patternToChar, until an asterisk stop. It then checks the quiet zone after the
 * stop, optionally verifies and strips the modulo-43 check character, and optionally applies
 * full-ASCII decoding. The result spans the centres of the start and stop characters. counters_
 * and decodeRowResult_ are scratch members that are reset on each call.
 */
#include "barvik/oned/Code39Reader.h"

#include "barvik/oned/FullAscii.h"
#include "barvik/oned/RunWindow.h"
#include "barvik/core/SupportClass.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

std::optional<Result> Code39Reader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    // The runs live in a member so the reference passed on stays valid for the whole decode.
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> Code39Reader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                              const DecodeSettings& settings)
{
    counters_.fill(0);
    decodeRowResult_.clear();

    const auto start = findAsteriskPattern(row, runs, counters_);
    if (!start)
        return std::nullopt;
    // Skip the white gap after the start character.
    int nextStart = row.getNextSet(start->end);
    const int end = row.Size();

    int lastStart = 0;
    char decodedChar = 0;
    do {
        if (!recordPattern(row, nextStart, counters_))
            return std::nullopt;
        const int pattern = toNarrowWidePattern(counters_);
        if (pattern < 0)
            return std::nullopt;
        const auto character = patternToChar(pattern);
        if (!character)
            return std::nullopt;
        decodedChar = *character;
        decodeRowResult_.push_back(decodedChar);
        lastStart = nextStart;
        // The next character begins at the first bar after this one's full width, which skips the
        // gap between characters.
        nextStart = row.getNextSet(nextStart + std::accumulate(counters_.begin(), counters_.end(), 0));
    } while (decodedChar != '*');
    // Only the stop asterisk is in the text; the start character was never appended.
    decodeRowResult_.pop_back(); // the stop character

    // The stop character needs a quiet zone of at least half its width, unless the row ends.
    const int lastPatternSize = std::accumulate(counters_.begin(), counters_.end(), 0);
    // Example: a stop 30 pixels wide, with the next bar 40 pixels after its start, leaves 10
    // white. Since 20 < 30, the read fails.
    const int whiteSpaceAfterEnd = nextStart - lastStart - lastPatternSize;
    if (nextStart != end && (whiteSpaceAfterEnd * 2) < lastPatternSize)
        return std::nullopt;

    // A setting, when present, overrides the constructor's choice.
    const bool useCheckDigit = settings.assumeCode39CheckDigit.value_or(usingCheckDigit_);
    if (useCheckDigit) {
        if (decodeRowResult_.empty())
            return std::nullopt;
        // The check character is last. It is the alphabet index of the sum of the others' indices,
        // mod 43. Example: "AB" gives 10 + 11 = 21, which is 'L'.
        const size_t max = decodeRowResult_.size() - 1;
        int total = 0;
        for (size_t i = 0; i < max; ++i)
            total += static_cast<int>(ALPHABET_STRING.find(decodeRowResult_[i]));
        if (decodeRowResult_[max] != ALPHABET_STRING[static_cast<size_t>(total % 43)])
            return std::nullopt;
        decodeRowResult_.pop_back();
    }

    // This also catches a symbol whose only data was its check character.
    if (decodeRowResult_.empty())
        return std::nullopt; // start and stop characters only

    const bool useExtended = settings.useCode39ExtendedMode.value_or(extendedMode_);
    std::string resultString;
    if (useExtended) {
        auto extended = decodeExtended(decodeRowResult_);
        if (extended)
            resultString = std::move(*extended);
        else if (settings.relaxedCode39ExtendedMode)
            resultString = decodeRowResult_;
        else
            return std::nullopt;
    } else {
        resultString = decodeRowResult_;
    }

    // The scan line runs from the centre of the start character to the centre of the stop
    // character.
    const float left = static_cast<float>(start->begin + start->end) / 2.0f;
    const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) / 2.0f;
    return Result(std::move(resultString), std::nullopt, scanLineEnds(left, right, rowNumber, settings), BarcodeFormat::CODE_39);
}

std::optional<Code39Reader::StartRange> Code39Reader::findAsteriskPattern(const Common::BitArray& row,
                                                                         const RowRuns& runs,
                                                                         std::array<int, 9>& counters)
{
    // The asterisk's wide elements are the 2nd, 5th and 7th: unless each of them is wider than
    // every other element, the window cannot read as one, and the full narrow/wide split is
    // skipped.
    const auto asteriskShaped = [&] {
        const int narrowest = std::min({counters[1], counters[4], counters[6]});
        return narrowest > std::max({counters[0], counters[2], counters[3], counters[5], counters[7], counters[8]});
    };
    const auto found = findRunWindow(runs, 0, false, counters, [&](int patternStart, int patternEnd) {
        // Accept the start character only with white before it of at least half its width.
        return asteriskShaped() && toNarrowWidePattern(counters) == ASTERISK_ENCODING &&
               row.isRange(std::max(0, patternStart - ((patternEnd - patternStart) >> 1)), patternStart, false);
    });
    if (!found)
        return std::nullopt;
    return StartRange{(*found)[0], (*found)[1]};
}

// Raises the narrow threshold step by step. Each pass takes the smallest width above the previous
// threshold and marks every element wider than it as wide. Exactly three wide elements give the
// pattern, more than three start another pass, and fewer give -1. Example: {1,3,1,1,3,1,3,1,1} on
// the first pass sets bits 7, 4 and 2, which is 0x094, the asterisk.
int Code39Reader::toNarrowWidePattern(std::span<const int> counters)
{
    const int numCounters = static_cast<int>(counters.size());
    int maxNarrowCounter = 0;
    int wideCounters;
    do {
        // If no width exceeds the threshold, this stays unchanged, nothing is wide, and the loop
        // ends with -1.
        int minCounter = 2147483647;
        for (int counter : counters)
            if (counter < minCounter && counter > maxNarrowCounter)
                minCounter = counter;
        maxNarrowCounter = minCounter;
        wideCounters = 0;
        int totalWideCountersWidth = 0;
        int pattern = 0;
        for (int i = 0; i < numCounters; ++i) {
            const int counter = counters[static_cast<size_t>(i)];
            if (counter > maxNarrowCounter) {
                pattern |= 1 << (numCounters - 1 - i);
                ++wideCounters;
                totalWideCountersWidth += counter;
            }
        }
        if (wideCounters == 3) {
            // No single wide element may take half of the three wide widths.
            for (int i = 0; i < numCounters && wideCounters > 0; ++i) {
                const int counter = counters[static_cast<size_t>(i)];
                if (counter > maxNarrowCounter) {
                    --wideCounters;
                    // Example: wide widths 3, 3 and 10 total 16; since 20 >= 16, the pattern is
                    // rejected.
                    if ((counter * 2) >= totalWideCountersWidth)
                        return -1;
                }
            }
            return pattern;
        }
    } while (wideCounters > 3);
    return -1;
}

std::optional<char> Code39Reader::patternToChar(int pattern)
{
    // The table and ALPHABET_STRING share one order, so the index maps the pattern to its
    // character.
    for (size_t i = 0; i < CHARACTER_ENCODINGS.size(); ++i)
        if (CHARACTER_ENCODINGS[i] == pattern)
            return ALPHABET_STRING[i];
    return std::nullopt;
}

std::optional<std::string> Code39Reader::decodeExtended(std::string_view encoded)
{
    return decodeFullAscii(encoded, {'$', '%', '/', '+'});
}

} // namespace Barvik::OneD
