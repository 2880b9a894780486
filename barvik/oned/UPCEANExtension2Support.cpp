#include "barvik/oned/UPCEANExtension2Support.h"

#include "barvik/oned/UPCEANReader.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD {

int UPCEANExtension2Support::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    const int end = row.Size();
    int rowOffset = startRange[1];
    int checkParity = 0;

    for (int x = 0; x < 2 && rowOffset < end; ++x) {
        int bestMatch = 0;
        if (!UPCEANReader::decodeDigit(row, counters, rowOffset, UPCEANReader::L_AND_G_PATTERNS, bestMatch))
            return -1;
        resultString.push_back(static_cast<char>('0' + bestMatch % 10));
        rowOffset += std::accumulate(counters.begin(), counters.end(), 0);
        if (bestMatch >= 10)
            checkParity |= 1 << (1 - x);
        if (x != 1) {
            // Skip the one-module separator between the digits.
            rowOffset = row.getNextSet(rowOffset);
            rowOffset = row.getNextUnset(rowOffset);
        }
    }
    if (resultString.size() != 2)
        return -1;
    // The parities of the two digits encode the number modulo 4.
    if (std::stoi(resultString) % 4 != checkParity)
        return -1;
    // The add-on ends in a quiet zone. A bar within three modules is the separator before the
    // third digit of a five-digit add-on that did not decode: its first two digits are no add-on.
    const int moduleWidth16 = rowOffset - startRange[1]; // 16 modules: digit, separator, digit
    const int quietEnd = static_cast<int>(std::min<int64_t>(end, rowOffset + int64_t{3} * moduleWidth16 / 16));
    if (!row.isRange(rowOffset, quietEnd, false))
        return -1;
    return rowOffset;
}

std::optional<Result> UPCEANExtension2Support::decodeRow(int rowNumber, const Common::BitArray& row,
                                                         PixelRange extensionStartRange)
{
    auto& result = decodeRowStringBuffer_;
    result.clear();
    const int end = decodeMiddle(row, extensionStartRange, result);
    if (end < 0)
        return std::nullopt;

    const float y = static_cast<float>(rowNumber);
    Result extensionResult(result, std::nullopt,
                           ResultPoints{ResultPoint(static_cast<float>(extensionStartRange[0] + extensionStartRange[1]) / 2.0f, y),
                                        ResultPoint(static_cast<float>(end), y)},
                           BarcodeFormat::UPC_EAN_EXTENSION);
    extensionResult.putMetadata(ResultMetadataType::ISSUE_NUMBER, std::stoi(result));
    return extensionResult;
}

} // namespace Barvik::OneD
