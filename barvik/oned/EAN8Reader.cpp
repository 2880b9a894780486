#include "barvik/oned/EAN8Reader.h"

#include <numeric>

namespace Barvik::OneD {

int EAN8Reader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    const int end = row.Size();
    int rowOffset = startRange[1];

    auto decodeHalf = [&] {
        for (int x = 0; x < 4 && rowOffset < end; ++x) {
            int bestMatch = 0;
            if (!decodeDigit(row, counters, rowOffset, L_PATTERNS, bestMatch))
                return false;
            resultString.push_back(static_cast<char>('0' + bestMatch));
            rowOffset += std::accumulate(counters.begin(), counters.end(), 0);
        }
        return true;
    };

    if (!decodeHalf())
        return -1;
    const auto middleRange = findGuardPattern(row, rowOffset, true, MIDDLE_PATTERN);
    if (!middleRange)
        return -1;
    rowOffset = (*middleRange)[1];
    if (!decodeHalf())
        return -1;
    return rowOffset;
}

} // namespace Barvik::OneD
