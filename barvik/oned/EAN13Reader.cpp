/*
 * Decodes an EAN-13 symbol between its guards in stages. It reads six digits whose L/G parities
 * are collected into a bit pattern, turns that pattern into the leading digit, finds the middle
 * guard, then reads six more digits against L_PATTERNS. Any stage failing returns -1; otherwise
 * the offset from the last digit decoding is returned.
 */
#include "barvik/oned/EAN13Reader.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

int EAN13Reader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int lgPatternFound = 0;
    const int rowOffset = decodeSymbolDigits(row, counters, startRange[1], 6, L_AND_G_PATTERNS, resultString, lgPatternFound);
    if (rowOffset < 0)
        return -1;
    if (!determineFirstDigit(resultString, lgPatternFound))
        return -1;

    const auto middleRange = middleGuardAt(row, rowOffset);
    if (!middleRange)
        return -1;
    int unused = 0;
    return decodeSymbolDigits(row, counters, (*middleRange)[1], 6, L_PATTERNS, resultString, unused);
}

bool EAN13Reader::determineFirstDigit(std::string& resultString, int lgPatternFound)
{
    // The table index is the digit: a parity pattern of 0x0B sits at index 1, so '1' goes in front
    // of the twelve decoded digits.
    const auto found = std::find(FIRST_DIGIT_ENCODINGS.begin(), FIRST_DIGIT_ENCODINGS.end(), lgPatternFound);
    if (found == FIRST_DIGIT_ENCODINGS.end())
        return false;
    resultString.insert(resultString.begin(), static_cast<char>('0' + (found - FIRST_DIGIT_ENCODINGS.begin())));
    return true;
}

} // namespace Barvik::OneD
