/*
 * Decodes EAN-8's digits as four digits, the middle guard, then four more, all matched against
 * L_PATTERNS. The parity result is ignored, and any stage failing gives -1.
 */
#include "barvik/oned/EAN8Reader.h"


namespace Barvik::OneD {

int EAN8Reader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int unused = 0;
    const int middleStart = decodeSymbolDigits(row, counters, startRange[1], 4, L_PATTERNS, resultString, unused);
    if (middleStart < 0)
        return -1;
    const auto middleRange = middleGuardAt(row, middleStart);
    if (!middleRange)
        return -1;
    return decodeSymbolDigits(row, counters, (*middleRange)[1], 4, L_PATTERNS, resultString, unused);
}

} // namespace Barvik::OneD
