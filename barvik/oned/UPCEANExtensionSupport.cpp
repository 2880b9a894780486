/*
 * Finds the add-on start guard once and offers it to the five-digit decoder, then to the two-digit
 * decoder only if that one fails.
 */
#include "barvik/oned/UPCEANExtensionSupport.h"

#include "barvik/oned/UPCEANReader.h"

namespace Barvik::OneD {

std::optional<Result> UPCEANExtensionSupport::decodeRow(int rowNumber, const Common::BitArray& row, int rowOffset)
{
    // The guard is searched bar first, from rowOffset onwards.
    const auto extensionStartRange = UPCEANReader::findGuardPattern(row, rowOffset, false, EXTENSION_START_PATTERN);
    if (!extensionStartRange)
        return std::nullopt;
    if (auto result = fiveSupport_.decodeRow(rowNumber, row, *extensionStartRange))
        return result;
    return twoSupport_.decodeRow(rowNumber, row, *extensionStartRange);
}

} // namespace Barvik::OneD
