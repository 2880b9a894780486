#include "barvik/oned/Code128Reader.h"

#include "barvik/common/Utf8.h"
#include "barvik/core/SupportClass.h"
#include "barvik/oned/RunWindow.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <numeric>
#include <string>

namespace Barvik::OneD {
namespace {

enum class CodeSet { A, B, C };

int sum(std::span<const int> counters) { return std::accumulate(counters.begin(), counters.end(), 0); }

// Every character is 11 modules from the leading edge of its first bar to that of the next
// character, a distance blur leaves alone and tilt changes only slowly along the symbol. A
// character much wider or narrower than its neighbour was measured across a bar too many or too
// few (a scratch, a blot), and the runs that follow no longer line up with characters even where
// their patterns happen to spell a valid check character. Two pixels of slack cover the rounding
// of each edge.
bool similarCharacterWidths(int width, int previousWidth)
{
    return std::abs(width - previousWidth) <= std::max(2, std::max(width, previousWidth) / 8);
}

} // namespace

std::optional<Code128Reader::StartPattern> Code128Reader::findStartPattern(const Common::BitArray& row,
                                                                          const RowRuns& runs)
{
    std::array<int, 6> counters{};
    int bestMatch = -1;
    const auto found = findRunWindow(runs, 0, false, counters, [&](int patternStart, int patternEnd) {
        // A quiet zone of half the start character's width (clipped at the row start). Tested
        // first: on a busy row it rules out nearly every window, for less than the match costs.
        if (!row.isRange(std::max(0, patternStart - (patternEnd - patternStart) / 2), patternStart, false))
            return false;
        int bestVariance = MAX_AVG_VARIANCE;
        bestMatch = -1;
        const WindowMatch window(counters, CHARACTER_MODULES, MAX_INDIVIDUAL_VARIANCE);
        for (int startCode = CODE_START_A; startCode <= CODE_START_C; ++startCode) {
            const int variance = window.variance(CODE_PATTERNS[startCode].span());
            if (variance < bestVariance) {
                bestVariance = variance;
                bestMatch = startCode;
            }
        }
        return bestMatch >= 0;
    });
    if (!found)
        return std::nullopt;
    return StartPattern{(*found)[0], (*found)[1], bestMatch};
}

bool Code128Reader::decodeCode(const Common::BitArray& row, std::span<int, 6> counters, int rowOffset, int& code)
{
    if (!recordPattern(row, rowOffset, counters))
        return false;
    int bestVariance = MAX_AVG_VARIANCE;
    int bestMatch = -1;
    const WindowMatch window(counters, CHARACTER_MODULES, MAX_INDIVIDUAL_VARIANCE);
    for (int d = 0; d < static_cast<int>(CODE_PATTERNS.size()); ++d) {
        // The stop pattern's seventh element (its final bar) takes no part.
        const int variance = window.variance(CODE_PATTERNS[d].span().first(6));
        if (variance < bestVariance) {
            bestVariance = variance;
            bestMatch = d;
        }
    }
    if (bestMatch < 0)
        return false;
    code = bestMatch;
    return true;
}

std::optional<Result> Code128Reader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> Code128Reader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                               const DecodeSettings& settings)
{
    const bool convertFNC1 = settings.assumeGs1;

    const auto start = findStartPattern(row, runs);
    if (!start)
        return std::nullopt;

    ByteArray rawCodes;
    rawCodes.reserve(20);
    rawCodes.push_back(static_cast<uint8_t>(start->code));

    CodeSet codeSet = start->code == CODE_START_A ? CodeSet::A : start->code == CODE_START_B ? CodeSet::B : CodeSet::C;

    std::string text;
    text.reserve(20);
    // Kept modulo 103 so that no row, however long, can overflow it.
    int checksumTotal = start->code % 103;
    int nextStart = start->end;
    int lastStart = start->begin;
    std::array<int, 6> counters{};

    bool done = false;
    bool isNextShifted = false;
    int code = 0;
    int lastCode = 0;
    int multiplier = 0;
    bool lastCharacterWasPrintable = true;
    bool upperMode = false;
    bool shiftUpperMode = false;
    // Text length before the last code read: what remains once the check character's text goes.
    size_t lengthBeforeLastCode = 0;

    // Appends a character of code sets A and B, FNC4 adding 128 (ISO-8859-1 above 127).
    auto appendCharacter = [&](int value) {
        if (shiftUpperMode != upperMode)
            value += 128;
        Common::appendUtf8(text, static_cast<uint32_t>(value));
        shiftUpperMode = false;
    };
    auto handleFNC1 = [&] {
        if (!convertFNC1)
            return;
        if (text.empty())
            text += "]C1";
        else
            text.push_back(static_cast<char>(29)); // group separator between GS1 element strings
    };
    auto handleFNC4 = [&] {
        // One FNC4 shifts the next character by 128; two in a row latch or unlatch that shift.
        if (shiftUpperMode && !upperMode) {
            upperMode = true;
            shiftUpperMode = false;
        } else if (shiftUpperMode && upperMode) {
            upperMode = false;
            shiftUpperMode = false;
        } else {
            shiftUpperMode = true;
        }
    };

    while (!done) {
        const bool unshift = isNextShifted;
        isNextShifted = false;
        lastCode = code;

        if (!decodeCode(row, counters, nextStart, code))
            return std::nullopt;
        rawCodes.push_back(static_cast<uint8_t>(code));

        if (code != CODE_STOP) {
            lastCharacterWasPrintable = true;
            ++multiplier;
            checksumTotal = static_cast<int>((checksumTotal + int64_t{multiplier} * code) % 103);
            lengthBeforeLastCode = text.size();
        }

        const int width = sum(counters);
        if (!similarCharacterWidths(width, nextStart - lastStart))
            return std::nullopt;
        lastStart = nextStart;
        nextStart += width;

        if (code >= CODE_START_A && code <= CODE_START_C)
            return std::nullopt;

        switch (codeSet) {
        case CodeSet::A:
        case CodeSet::B:
            if (codeSet == CodeSet::A && code < 64) {
                appendCharacter(' ' + code);
                break;
            }
            if (codeSet == CodeSet::A && code < 96) {
                appendCharacter(code - 64); // control characters, NUL included
                break;
            }
            if (codeSet == CodeSet::B && code < 96) {
                appendCharacter(' ' + code);
                break;
            }
            if (code != CODE_STOP)
                lastCharacterWasPrintable = false;
            switch (code) {
            case CODE_FNC_1: handleFNC1(); break;
            case CODE_FNC_2:
            case CODE_FNC_3: break;
            case CODE_SHIFT:
                isNextShifted = true;
                codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
                break;
            case CODE_CODE_C: codeSet = CodeSet::C; break;
            case CODE_STOP: done = true; break;
            default: // 100 and 101: FNC4 in its own code set, else a switch to the other one
                if ((codeSet == CodeSet::A && code == CODE_FNC_4_A) || (codeSet == CodeSet::B && code == CODE_FNC_4_B))
                    handleFNC4();
                else
                    codeSet = code == CODE_CODE_A ? CodeSet::A : CodeSet::B;
                break;
            }
            break;
        case CodeSet::C:
            if (code < 100) {
                text.push_back(static_cast<char>('0' + code / 10));
                text.push_back(static_cast<char>('0' + code % 10));
                break;
            }
            if (code != CODE_STOP)
                lastCharacterWasPrintable = false;
            switch (code) {
            case CODE_FNC_1: handleFNC1(); break;
            case CODE_CODE_A: codeSet = CodeSet::A; break;
            case CODE_CODE_B: codeSet = CodeSet::B; break;
            case CODE_STOP: done = true; break;
            default: break;
            }
            break;
        }

        if (unshift)
            codeSet = codeSet == CodeSet::A ? CodeSet::B : CodeSet::A;
    }

    const int lastPatternSize = nextStart - lastStart;

    // The stop character's final bar was not measured; after it comes a quiet zone of at least
    // half the stop character's width (or the row end).
    nextStart = row.getNextUnset(nextStart);
    if (!row.isRange(nextStart, std::min(row.Size(), nextStart + (nextStart - lastStart) / 2), false))
        return std::nullopt;

    // The check character was summed as data: take it out again and compare.
    checksumTotal = static_cast<int>(((checksumTotal - int64_t{multiplier} * lastCode) % 103 + 103) % 103);
    if (checksumTotal != lastCode)
        return std::nullopt;

    if (text.empty())
        return std::nullopt;

    // Drop whatever text the check character produced: one character in code sets A and B, two
    // digits in C, and the separator an FNC1 check value adds in GS1 mode.
    if (lastCharacterWasPrintable || lastCode == CODE_FNC_1)
        text.resize(std::min(text.size(), lengthBeforeLastCode));

    const float left = static_cast<float>(start->begin + start->end) / 2.0f;
    const float right = static_cast<float>(lastStart) + static_cast<float>(lastPatternSize) / 2.0f;
    return Result(std::move(text), std::move(rawCodes), scanLineEnds(left, right, rowNumber, settings), BarcodeFormat::CODE_128);
}

} // namespace Barvik::OneD
