/*
 * Decodes the five-digit add-on. The digits are read with their separators, and the L/G parity
 * pattern of the five digits is mapped to a check value. That value must equal a weighted checksum
 * of the digits. A decoded add-on gets its text parsed as a price and stored as metadata when the
 * parse succeeds.
 */
#include "barvik/oned/UPCEANExtension5Support.h"

#include "barvik/oned/UPCEANReader.h"

#include <algorithm>
#include <numeric>

namespace Barvik::OneD {

int UPCEANExtension5Support::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    auto& counters = decodeMiddleCounters_;
    counters.fill(0);
    int lgPatternFound = 0;
    // The true flag makes decodeDigits skip the one-module separator between digits, and rowOffset
    // ends just after the fifth digit.
    const int rowOffset = UPCEANReader::decodeDigits(row, counters, startRange[1], 5, UPCEANReader::L_AND_G_PATTERNS, true, resultString, lgPatternFound);
    if (rowOffset < 0)
        return -1;
    // decodeDigits stops without failing when it reaches the row end, so fewer than five digits
    // can have been appended.
    if (resultString.size() != 5)
        return -1;

    int checkDigit = 0;
    if (!determineCheckDigit(lgPatternFound, checkDigit))
        return -1;
    if (extensionChecksum(resultString) != checkDigit)
        return -1;
    return rowOffset;
}

int UPCEANExtension5Support::extensionChecksum(std::string_view s)
{
    // Weights 3 and 9 from the right: three times the UPC/EAN weighting.
    const int sum = UPCEANReader::weightedDigitSum(s);
    // E.g. "12345": from the right 5·1 + 4·3 + 3·1 + 2·3 + 1·1 = 27, times 3 is 81, so the
    // checksum is 1.
    return sum < 0 ? -1 : (sum * 3) % 10;
}

bool UPCEANExtension5Support::determineCheckDigit(int lgPatternFound, int& checkDigit)
{
    const auto found = std::find(CHECK_DIGIT_ENCODINGS.begin(), CHECK_DIGIT_ENCODINGS.end(), lgPatternFound);
    if (found == CHECK_DIGIT_ENCODINGS.end())
        return false;
    // A parity pattern's index in the table is its check value; a pattern not in the table fails
    // the add-on.
    checkDigit = static_cast<int>(found - CHECK_DIGIT_ENCODINGS.begin());
    return true;
}

std::optional<std::string> UPCEANExtension5Support::parseExtension5String(std::string_view raw)
{
    if (raw.size() != 5 || !std::all_of(raw.begin(), raw.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::string currency;
    switch (raw[0]) {
    case '0': currency = "\u00A3"; break; // pound sign
    case '5': currency = "$"; break;
    // A leading 9 other than the three reserved values falls through with no currency sign.
    case '9':
        // Reserved values of the book-trade price add-on.
        if (raw == "90000")
            return std::nullopt; // no suggested price
        if (raw == "99991")
            return "0.00"; // complimentary copy
        if (raw == "99990")
            return "Used";
        break;
    default: break;
    }
    // The first digit only picks the currency, and the other four are the amount in hundredths;
    // e.g. "51299" gives "$12.99". The digit check above keeps stoi from failing here.
    const int rawAmount = std::stoi(std::string(raw.substr(1)));
    const int hundredths = rawAmount % 100;
    // The hundredths are zero-padded to two digits: an amount of 1205 gives "12.05".
    return currency + std::to_string(rawAmount / 100) + "." + (hundredths < 10 ? "0" : "") + std::to_string(hundredths);
}

std::optional<Result> UPCEANExtension5Support::decodeRow(int rowNumber, const Common::BitArray& row,
                                                         PixelRange extensionStartRange)
{
    auto& result = decodeRowStringBuffer_;
    result.clear();
    const int end = decodeMiddle(row, extensionStartRange, result);
    if (end < 0)
        return std::nullopt;

    auto extension = UPCEANReader::extensionResult(rowNumber, extensionStartRange, end, result);
    // The add-on is still returned when no price parses, e.g. for "90000".
    if (auto price = parseExtension5String(result))
        extension->putMetadata(ResultMetadataType::SUGGESTED_PRICE, std::move(*price));
    return extension;
}

} // namespace Barvik::OneD
