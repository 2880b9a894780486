#include "barvik/oned/EAN8Reader.h"


namespace Barvik::OneD {

int EAN8Reader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int unused = 0;
    const int middleStart = decodeDigits(row, counters, startRange[1], 4, L_PATTERNS, false, resultString, unused);
    if (middleStart < 0)
        return -1;
    const auto middleRange = findGuardPattern(row, middleStart, true, MIDDLE_PATTERN);
    if (!middleRange)
        return -1;
    return decodeDigits(row, counters, (*middleRange)[1], 4, L_PATTERNS, false, resultString, unused);
}

} // namespace Barvik::OneD
