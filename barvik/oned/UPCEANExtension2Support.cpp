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
    int checkParity = 0;
    const int rowOffset = UPCEANReader::decodeDigits(row, counters, startRange[1], 2, UPCEANReader::L_AND_G_PATTERNS, true, resultString, checkParity);
    if (rowOffset < 0)
        return -1;
    if (resultString.size() != 2)
        return -1;
    // The parities of the two digits encode the number modulo 4.
    if (std::stoi(resultString) % 4 != checkParity)
        return -1;
    // The add-on ends in a quiet zone. A bar within three modules is the separator before the
    // third digit of a five-digit add-on that did not decode: its first two digits are no add-on.
    const int moduleWidth16 = rowOffset - startRange[1]; // 16 modules: digit, separator, digit
    const int quietEnd = static_cast<int>(std::min<int64_t>(row.Size(), rowOffset + int64_t{3} * moduleWidth16 / 16));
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

    auto extension = UPCEANReader::extensionResult(rowNumber, extensionStartRange, end, result);
    extension->putMetadata(ResultMetadataType::ISSUE_NUMBER, std::stoi(result));
    return extension;
}

} // namespace Barvik::OneD
