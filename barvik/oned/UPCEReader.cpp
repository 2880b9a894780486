/*
 * Decodes UPC-E: six digits whose L/G parity mask is looked up to recover both the number system
 * and the check digit. Those two digits are then placed around the six. The eight-digit result is
 * checked by expanding it to the twelve-digit UPC-A number and applying the standard check. The
 * end guard is six elements with no middle guard, read right where the digits stop.
 */
#include "barvik/oned/UPCEReader.h"

#include <numeric>

namespace Barvik::OneD {

int UPCEReader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int lgPatternFound = 0;
    // decodeSymbolDigits also records digit widths for the base class's layout check.
    // lgPatternFound receives the six-bit G mask.
    const int rowOffset = decodeSymbolDigits(row, counters, startRange[1], 6, L_AND_G_PATTERNS, resultString, lgPatternFound);
    if (rowOffset < 0)
        return -1;
    if (!determineNumSysAndCheckDigit(resultString, lgPatternFound))
        return -1;
    return rowOffset;
}

bool UPCEReader::determineNumSysAndCheckDigit(std::string& resultString, int lgPatternFound)
{
    // The second row of the table is the bitwise complement of the first in six bits, and each
    // row's values are distinct. A mask therefore matches at most one pair; for example, 0x38
    // gives number system 0 and check digit 0.
    for (int numSys = 0; numSys <= 1; ++numSys) {
        for (int d = 0; d < 10; ++d) {
            if (lgPatternFound == NUMSYS_AND_CHECK_DIGIT_PATTERNS[static_cast<size_t>(numSys)][static_cast<size_t>(d)]) {
                resultString.insert(resultString.begin(), static_cast<char>('0' + numSys));
                resultString.push_back(static_cast<char>('0' + d));
                return true;
            }
        }
    }
    return false;
}

std::optional<PixelRange> UPCEReader::decodeEnd(const Common::BitArray& row, int endStart)
{
    return guardPatternAt(row, endStart, MIDDLE_END_PATTERN);
}

bool UPCEReader::checkChecksum(std::string_view s) const
{
    return checkStandardUPCEANChecksum(convertUPCEtoUPCA(s));
}

std::string UPCEReader::convertUPCEtoUPCA(std::string_view upce)
{
    if (upce.size() != 8)
        return std::string(upce);
    const std::string_view digits = upce.substr(1, 6);
    std::string result;
    result.reserve(12);
    result.push_back(upce[0]);
    const char lastChar = digits[5];
    // The sixth digit picks where the zeros go, and each case adds ten digits. For example,
    // "04252614" becomes "0" + "42" + "1" + "0000" + "526" + "4" = "042100005264".
    switch (lastChar) {
    case '0':
    case '1':
    case '2':
        result.append(digits.substr(0, 2));
        result.push_back(lastChar);
        result.append("0000");
        result.append(digits.substr(2, 3));
        break;
    case '3':
        result.append(digits.substr(0, 3));
        result.append("00000");
        result.append(digits.substr(3, 2));
        break;
    case '4':
        result.append(digits.substr(0, 4));
        result.append("00000");
        result.push_back(digits[4]);
        break;
    default:
        result.append(digits.substr(0, 5));
        result.append("0000");
        result.push_back(lastChar);
        break;
    }
    result.push_back(upce[7]);
    return result;
}

} // namespace Barvik::OneD
