/*
 * Turns a message into Data Matrix data codewords. encodeHighLevel writes any macro, ECI and first
 * latch codewords into an EncoderContext, then passes the context to the current mode's encoder
 * until the message is used up, switching whenever an encoder signals a new mode. lookAheadTest
 * estimates each mode's cost in codewords, character by character, and returns the cheapest;
 * encoders such as X12 call it after each unit they write. Once the message is encoded, the symbol
 * size is fixed and the rest of its capacity is filled with pad codewords.
 */
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/Encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Barvik::Datamatrix::Encoder {

namespace {

bool startsWith(const ByteArray& msg, std::string_view prefix)
{
    return msg.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), msg.begin(),
                                                     [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// The size check comes first so that msg.end() minus the suffix length stays inside the array.
bool endsWith(const ByteArray& msg, std::string_view suffix)
{
    return msg.size() >= suffix.size()
           && std::equal(suffix.begin(), suffix.end(), msg.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                         [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

using Counts = std::array<float, 6>;

// The counts rounded up, and which encodations share the smallest; returns the smallest.
int findMinimums(const Counts& charCounts, std::array<int, 6>& intCharCounts, std::array<bool, 6>& mins)
{
    int min = std::numeric_limits<int>::max();
    mins.fill(false);
    // A new smaller value clears earlier marks, and every later equal value is marked too, so ties
    // are kept: counts {2.0, 3.7, 4.0, 3.2, 2.5, 5.3} round to {2, 4, 4, 4, 3, 6}, mark only ASCII
    // and return 2.
    for (size_t i = 0; i < 6; ++i) {
        const int current = static_cast<int>(std::ceil(charCounts[i]));
        intCharCounts[i] = current;
        if (min > current) {
            min = current;
            mins.fill(false);
        }
        if (min == current)
            mins[i] = true;
    }
    return min;
}

int minimumCount(const std::array<bool, 6>& mins)
{
    return static_cast<int>(std::count(mins.begin(), mins.end(), true));
}

} // namespace

// Callers here pass a mode other than ASCII; any unmatched value, ASCII included, yields the Base
// 256 latch.
int HighLevelEncoder::latchTo(int mode)
{
    switch (mode) {
    case C40: return LATCH_TO_C40;
    case TEXT: return LATCH_TO_TEXT;
    case X12: return LATCH_TO_ANSIX12;
    case EDIFACT: return LATCH_TO_EDIFACT;
    default: return LATCH_TO_BASE256;
    }
}

void HighLevelEncoder::illegalCharacter(int ch)
{
    std::string text = "Illegal character: ";
    Common::appendUtf8(text, static_cast<uint32_t>(ch));
    char hex[16];
    std::snprintf(hex, sizeof hex, " (0x%X)", static_cast<unsigned>(ch));
    throw ArgumentException(text + hex);
}

// Pad value for a 1-based codeword position: for PAD 129 at position 5, (149 × 5) mod 253 + 1 =
// 240, and 129 + 240 = 369 exceeds 254, which gives 115.
int HighLevelEncoder::randomize253State(int ch, int codewordPosition)
{
    const int pseudoRandom = ((149 * codewordPosition) % 253) + 1;
    const int tempVariable = ch + pseudoRandom;
    return tempVariable <= 254 ? tempVariable : tempVariable - 254;
}

int HighLevelEncoder::determineConsecutiveDigitCount(std::span<const uint8_t> msg, int startpos)
{
    int count = 0;
    for (size_t i = static_cast<size_t>(startpos); i < msg.size() && isDigit(msg[i]); ++i)
        ++count;
    return count;
}

ByteArray HighLevelEncoder::encodeHighLevel(std::string_view msg, SymbolShapeHint shape,
                                            const std::optional<Dimension>& minSize,
                                            const std::optional<Dimension>& maxSize, int defaultEncodation)
{
    const ASCIIEncoder ascii;
    const C40Encoder c40;
    const TextEncoder text;
    const X12Encoder x12;
    const EdifactEncoder edifact;
    const Base256Encoder base256;
    const std::array<const Encoder*, 6> encoders{&ascii, &c40, &text, &x12, &edifact, &base256};

    EncoderContext context(msg);
    context.setSymbolShape(shape);
    context.setSizeConstraints(minSize, maxSize);

    const ByteArray& message = context.Message();
    // The macro codeword stands for both the header and the trailer, so the header characters are
    // stepped over and the context is told to skip the two trailer characters at the end.
    if (startsWith(message, MACRO_05_HEADER) && endsWith(message, MACRO_TRAILER)) {
        context.writeCodeword(MACRO_05);
        context.setSkipAtEnd(2);
        context.pos += static_cast<int>(MACRO_05_HEADER.size());
    } else if (startsWith(message, MACRO_06_HEADER) && endsWith(message, MACRO_TRAILER)) {
        context.writeCodeword(MACRO_06);
        context.setSkipAtEnd(2);
        context.pos += static_cast<int>(MACRO_06_HEADER.size());
    }

    int encodingMode = defaultEncodation;
    if (encodingMode < ASCII || encodingMode > BASE256)
        throw InvalidOperationException("Illegal mode: " + std::to_string(encodingMode));
    // Characters beyond ASCII travel as their UTF-8 bytes; without saying so, every reader would
    // take those bytes for ISO-8859-1 characters.
    if (std::any_of(message.begin(), message.end(), [](uint8_t c) { return c >= 128; })) {
        context.writeCodeword(ECI);
        // The designator is written as its value plus one, 27 for ECI_UTF8's 26.
        context.writeCodeword(ECI_UTF8 + 1);
    }
    if (encodingMode != ASCII)
        context.writeCodeword(latchTo(encodingMode));

    // Each encoder consumes characters until the message ends or it signals a new mode; the signal
    // is cleared so that a later pass switches only on a fresh request.
    while (context.HasMoreCharacters()) {
        encoders[static_cast<size_t>(encodingMode)]->encode(context);
        if (context.NewEncoding() >= 0) {
            encodingMode = context.NewEncoding();
            context.resetEncoderSignal();
        }
    }

    const int len = context.CodewordCount();
    context.updateSymbolInfo();
    const int capacity = context.getSymbolInfo().dataCapacity;
    // A mode other than ASCII or Base 256 gets codeword 254, but only when the chosen symbol still
    // has a free codeword.
    if (len < capacity && encodingMode != ASCII && encodingMode != BASE256)
        context.writeCodeword(C40_UNLATCH);

    ByteArray codewords = context.Codewords();
    if (static_cast<int>(codewords.size()) < capacity)
        codewords.push_back(PAD);
    while (static_cast<int>(codewords.size()) < capacity)
        codewords.push_back(static_cast<uint8_t>(randomize253State(PAD, static_cast<int>(codewords.size()) + 1)));
    return codewords;
}

// Costs are estimated in codewords. From ASCII, every other mode starts one codeword behind, and
// Base 256 a quarter more. From another mode, the current mode starts at 0, ASCII at 1 and the
// rest at 2.
int HighLevelEncoder::lookAheadTest(std::span<const uint8_t> msg, int startpos, int currentMode)
{
    if (startpos >= static_cast<int>(msg.size()))
        return currentMode;
    Counts charCounts;
    if (currentMode == ASCII) {
        charCounts = {0, 1, 1, 1, 1, 1.25f};
    } else {
        charCounts = {1, 2, 2, 2, 2, 2.25f};
        charCounts[static_cast<size_t>(currentMode)] = 0;
    }

    std::array<int, 6> intCharCounts{};
    std::array<bool, 6> mins{};
    int charsProcessed = 0;
    while (true) {
        // At the end of the message the rounded counts decide: ASCII wins any tie it is part of, a
        // single lowest count among Base 256, EDIFACT, Text or X12 wins, and every other case
        // falls to C40.
        if (startpos + charsProcessed == static_cast<int>(msg.size())) {
            const int min = findMinimums(charCounts, intCharCounts, mins);
            const int minCount = minimumCount(mins);
            if (intCharCounts[ASCII] == min)
                return ASCII;
            if (minCount == 1) {
                for (int mode : {BASE256, EDIFACT, TEXT, X12})
                    if (mins[static_cast<size_t>(mode)])
                        return mode;
            }
            return C40;
        }

        // Each character adds its cost to every mode. In ASCII a digit costs half a codeword, and
        // any other character first rounds a pending half up, so '1A' costs ceil(0.5) + 1 = 2. In
        // C40 and Text, a native character costs two thirds of a codeword.
        const int c = msg[static_cast<size_t>(startpos + charsProcessed)];
        ++charsProcessed;

        // ASCII
        if (isDigit(c))
            charCounts[ASCII] += 0.5f;
        else if (isExtendedASCII(c))
            charCounts[ASCII] = std::ceil(charCounts[ASCII]) + 2.0f;
        else
            charCounts[ASCII] = std::ceil(charCounts[ASCII]) + 1.0f;

        // C40
        if (isNativeC40(c))
            charCounts[C40] += 2.0f / 3.0f;
        else if (isExtendedASCII(c))
            charCounts[C40] += 8.0f / 3.0f;
        else
            charCounts[C40] += 4.0f / 3.0f;

        // Text
        if (isNativeText(c))
            charCounts[TEXT] += 2.0f / 3.0f;
        else if (isExtendedASCII(c))
            charCounts[TEXT] += 8.0f / 3.0f;
        else
            charCounts[TEXT] += 4.0f / 3.0f;

        // ANSI X12
        if (isNativeX12(c))
            charCounts[X12] += 2.0f / 3.0f;
        else if (isExtendedASCII(c))
            charCounts[X12] += 13.0f / 3.0f;
        else
            charCounts[X12] += 10.0f / 3.0f;

        // EDIFACT
        if (isNativeEDIFACT(c))
            charCounts[EDIFACT] += 3.0f / 4.0f;
        else if (isExtendedASCII(c))
            charCounts[EDIFACT] += 17.0f / 4.0f;
        else
            charCounts[EDIFACT] += 13.0f / 4.0f;

        // Base 256
        charCounts[BASE256] += 1.0f;

        // From the fourth character on, a clear winner ends the look-ahead early. For '1234' from
        // ASCII, the counts round to ASCII 2, C40 4, Text 7, X12 4, EDIFACT 4 and Base 256 6, so
        // ASCII is returned.
        if (charsProcessed >= 4) {
            findMinimums(charCounts, intCharCounts, mins);
            const int minCount = minimumCount(mins);
            const auto& n = intCharCounts;
            if (n[ASCII] < n[BASE256] && n[ASCII] < n[C40] && n[ASCII] < n[TEXT] && n[ASCII] < n[X12]
                && n[ASCII] < n[EDIFACT])
                return ASCII;
            if (n[BASE256] < n[ASCII] || !(mins[C40] || mins[TEXT] || mins[X12] || mins[EDIFACT]))
                return BASE256;
            if (minCount == 1) {
                for (int mode : {EDIFACT, TEXT, X12})
                    if (mins[static_cast<size_t>(mode)])
                        return mode;
            }
            // C40 must beat the others by more than one codeword. On a tie with X12, the rest of
            // the message is scanned while characters stay native to X12, and a CR, '*' or '>'
            // found first tips the choice to X12.
            if (n[C40] + 1 < n[ASCII] && n[C40] + 1 < n[BASE256] && n[C40] + 1 < n[EDIFACT] && n[C40] + 1 < n[TEXT]) {
                if (n[C40] < n[X12])
                    return C40;
                if (n[C40] == n[X12]) {
                    for (size_t p = static_cast<size_t>(startpos + charsProcessed + 1); p < msg.size(); ++p) {
                        const int tc = msg[p];
                        if (isX12TermSep(tc))
                            return X12;
                        if (!isNativeX12(tc))
                            break;
                    }
                    return C40;
                }
            }
        }
    }
}

} // namespace Barvik::Datamatrix::Encoder
