#include "barvik/oned/EAN13Reader.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

int EAN13Reader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    const int end = row.Size();
    int rowOffset = startRange[1];
    int lgPatternFound = 0;

    for (int x = 0; x < 6 && rowOffset < end; ++x) {
        int bestMatch = 0;
        if (!decodeDigit(row, counters, rowOffset, L_AND_G_PATTERNS, bestMatch))
            return -1;
        resultString.push_back(static_cast<char>('0' + bestMatch % 10));
        rowOffset += std::accumulate(counters.begin(), counters.end(), 0);
        if (bestMatch >= 10)
            lgPatternFound |= 1 << (5 - x);
    }
    if (!determineFirstDigit(resultString, lgPatternFound))
        return -1;

    const auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN);
    if (!middleRange)
        return -1;
    rowOffset = (*middleRange)[1];

    for (int x = 0; x < 6 && rowOffset < end; ++x) {
        int bestMatch = 0;
        if (!decodeDigit(row, counters, rowOffset, L_PATTERNS, bestMatch))
            return -1;
        resultString.push_back(static_cast<char>('0' + bestMatch));
        rowOffset += std::accumulate(counters.begin(), counters.end(), 0);
    }
    return rowOffset;
}

bool EAN13Reader::determineFirstDigit(std::string& resultString, int lgPatternFound)
{
    const auto found = std::find(FIRST_DIGIT_ENCODINGS.begin(), FIRST_DIGIT_ENCODINGS.end(), lgPatternFound);
    if (found == FIRST_DIGIT_ENCODINGS.end())
        return false;
    resultString.insert(resultString.begin(), static_cast<char>('0' + (found - FIRST_DIGIT_ENCODINGS.begin())));
    return true;
}

} // namespace Barvik::OneD
