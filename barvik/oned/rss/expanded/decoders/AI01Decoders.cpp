/*
 * Decodes the encodation methods whose data starts with a compressed item number. Each
 * parseInformation first checks that the data has the bit count its layout needs. It then appends
 * (01) through the shared item-number helpers, followed by a weight, date, price or
 * general-purpose data read through generalDecoder_. Every helper appends to the ElementString it
 * is given and returns false on a bad value, and the caller then returns nullopt, so a partly
 * filled ElementString never leaves a parseInformation. A -1 from extractNumericValueFromBitArray,
 * meaning the bits run past the end, is either ruled out by the size checks or caught by the range
 * checks.
 */
#include "barvik/oned/rss/expanded/decoders/AI01Decoders.h"

namespace Barvik::OneD::RSS::Expanded::Decoders {
namespace {

// `value` with leading zeros to `digits` digits.
std::string zeroPadded(int value, size_t digits)
{
    std::string text = std::to_string(value);
    // Example: 7 with 3 digits gives "007". A text already that long or longer is left as it is.
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return text;
}

// The modulo-10 check digit of a 13-digit item number.
char gtinCheckDigit(const std::string& digits)
{
    // Weights 3 and 1 alternate, starting with 3 on the first digit. Worked example: in
    // "0950110153000" the even-position digits sum to 11 (times 3 is 33) and the odd-position ones
    // to 14, for a total of 47. Then 10 - 7 = 3, giving 09501101530003.
    int checkDigit = 0;
    for (size_t i = 0; i < 13; ++i) {
        const int digit = digits[i] - '0';
        checkDigit += (i & 1) == 0 ? 3 * digit : digit;
    }
    // A sum ending in 0 gives 10 here, which the next line maps to check digit 0.
    checkDigit = 10 - (checkDigit % 10);
    return static_cast<char>('0' + (checkDigit == 10 ? 0 : checkDigit));
}

// Weights and prices are six-digit fields.
constexpr int MAX_FIELD_VALUE = 999999;
// A date value of 38400 stands for "no date"; above it the year would pass 99.
constexpr int NO_DATE = 38400;

} // namespace

bool AI01decoder::encodeCompressedGtin(ElementString& out, int pos) const
{
    return encodeCompressedGtinWithoutAI(out, pos, 9);
}

bool AI01decoder::encodeCompressedGtinWithoutAI(ElementString& out, int pos, int indicatorDigit) const
{
    // The 4-bit indicator read by AI01AndOtherAIs can be 10 to 15, or -1 when bits are missing.
    // Both fail here, as does an item number reaching past the data.
    if (indicatorDigit < 0 || indicatorDigit > 9 || pos + GTIN_SIZE > information_.Size())
        return false;
    std::string digits(1, static_cast<char>('0' + indicatorDigit));
    for (int i = 0; i < 4; ++i) {
        const int block = generalDecoder_.extractNumericValueFromBitArray(pos + 10 * i, 10);
        if (block < 0 || block > 999) // four digits would make a 15-digit item number
            return false;
        // Each block gives three digits, so the indicator plus four blocks makes 13 digits before
        // the check digit; for example, block 7 becomes "007".
        digits += zeroPadded(block, 3);
    }
    digits.push_back(gtinCheckDigit(digits));
    out.append("01", digits);
    return true;
}

std::optional<ElementString> AI01AndOtherAIs::parseInformation()
{
    // The item number ends at bit 48: fewer bits cannot hold it.
    constexpr int GENERAL_PURPOSE_START = HEADER_SIZE + 4 + GTIN_SIZE;
    if (information_.Size() < GENERAL_PURPOSE_START)
        return std::nullopt;
    ElementString out;
    // Four bits reach 15; encodeCompressedGtinWithoutAI rejects anything above 9.
    const int firstGtinDigit = generalDecoder_.extractNumericValueFromBitArray(HEADER_SIZE, 4);
    if (!encodeCompressedGtinWithoutAI(out, HEADER_SIZE + 4, firstGtinDigit) ||
        !generalDecoder_.decodeAllCodes(out, GENERAL_PURPOSE_START))
        return std::nullopt;
    return out;
}

bool AI01weightDecoder::encodeCompressedWeight(ElementString& out, int pos, int size) const
{
    // -1 here means the weight bits run past the data.
    const int weight = generalDecoder_.extractNumericValueFromBitArray(pos, size);
    if (weight < 0)
        return false;
    const std::string identifier = weightIdentifier(weight);
    // weightIdentifier and checkWeight both see the raw weight: the first picks the identifier
    // from it, and the second strips the part that chose it. For 320x, 12345 becomes (3203) 002345
    // and 9999 becomes (3202) 009999.
    const int value = checkWeight(weight);
    if (identifier.empty() || value < 0 || value > MAX_FIELD_VALUE)
        return false;
    out.append(identifier, zeroPadded(value, 6));
    return true;
}

std::optional<ElementString> AI013x0xDecoder::parseInformation()
{
    // The size must match exactly, 5 + 40 + 15 = 60 bits, so extra or missing bits reject the
    // data.
    if (information_.Size() != HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE)
        return std::nullopt;
    ElementString out;
    if (!encodeCompressedGtin(out, HEADER_SIZE) || !encodeCompressedWeight(out, HEADER_SIZE + GTIN_SIZE, WEIGHT_SIZE))
        return std::nullopt;
    return out;
}

std::string AI013103decoder::weightIdentifier(int) const
{
    return "3103";
}

std::string AI01320xDecoder::weightIdentifier(int weight) const
{
    return weight < 10000 ? "3202" : "3203";
}

std::string AI013x0x1xDecoder::weightIdentifier(int weight) const
{
    // The first digit of the 20-bit weight is the identifier's last digit (decimals).
    const int decimals = weight / 100000;
    // Twenty bits reach 1048575, which would give 10 here; the empty text then makes
    // encodeCompressedWeight fail. Example: 312345 gives decimals 3 and, after checkWeight, the
    // value 12345.
    if (decimals > 9)
        return {};
    return firstAIdigits_ + std::to_string(decimals);
}

std::optional<ElementString> AI013x0x1xDecoder::parseInformation()
{
    // The size must match exactly: 8 + 40 + 20 + 16 = 84 bits.
    if (information_.Size() != HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE + DATE_SIZE)
        return std::nullopt;
    ElementString out;
    if (!encodeCompressedGtin(out, HEADER_SIZE) ||
        !encodeCompressedWeight(out, HEADER_SIZE + GTIN_SIZE, WEIGHT_SIZE) ||
        !encodeCompressedDate(out, HEADER_SIZE + GTIN_SIZE + WEIGHT_SIZE))
        return std::nullopt;
    return out;
}

bool AI013x0x1xDecoder::encodeCompressedDate(ElementString& out, int pos) const
{
    int numericDate = generalDecoder_.extractNumericValueFromBitArray(pos, DATE_SIZE);
    // This is tested before the range check because 38400 passes that check but must append no
    // field. Decoded, it would give year 100, which has three digits.
    if (numericDate == NO_DATE)
        return true;
    if (numericDate < 0 || numericDate > NO_DATE)
        return false;
    // The value is (year * 12 + month - 1) * 32 + day. Example: 7869 gives day 29 with 245 left
    // over, then month 6 and year 20, for "200629".
    const int day = numericDate % 32;
    numericDate /= 32;
    const int month = numericDate % 12 + 1;
    numericDate /= 12;
    const int year = numericDate;
    out.append(dateCode_, zeroPadded(year, 2) + zeroPadded(month, 2) + zeroPadded(day, 2));
    return true;
}

namespace {

// Appends the price field `identifier` with `prefix` and the general-purpose digits from `pos`,
// then any general-purpose data that follows the price after an FNC1.
bool appendPriceAndRest(GeneralAppIdDecoder& decoder, ElementString& out, const std::string& identifier,
                        const std::string& prefix, int pos)
{
    // The price digits run to an FNC1 or to the end of the data; no digit is carried in.
    const auto price = decoder.decodeGeneralPurposeField(pos, std::nullopt);
    if (!price)
        return false;
    out.append(identifier, prefix + price->newString);
    std::optional<std::string> remaining;
    // A digit left over after an FNC1 inside a numeric pair seeds the text of the next field.
    if (price->remainingValue)
        remaining = std::to_string(*price->remainingValue);
    return decoder.decodeAllCodes(out, price->newPosition, std::move(remaining));
}

} // namespace

std::optional<ElementString> AI01392xDecoder::parseInformation()
{
    constexpr int PRICE_START = HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE;
    // At least 8 + 40 + 2 = 50 bits are needed, which also keeps the 2-bit read at bit 48 in
    // range.
    if (information_.Size() < PRICE_START)
        return std::nullopt;
    ElementString out;
    if (!encodeCompressedGtin(out, HEADER_SIZE))
        return std::nullopt;
    const int lastAIdigit = generalDecoder_.extractNumericValueFromBitArray(HEADER_SIZE + GTIN_SIZE, LAST_DIGIT_SIZE);
    // The 2-bit lastAIdigit is 0 to 3, giving identifiers 3920 to 3923.
    if (!appendPriceAndRest(generalDecoder_, out, "392" + std::to_string(lastAIdigit), "", PRICE_START))
        return std::nullopt;
    return out;
}

std::optional<ElementString> AI01393xDecoder::parseInformation()
{
    constexpr int CURRENCY_START = HEADER_SIZE + GTIN_SIZE + LAST_DIGIT_SIZE;
    constexpr int PRICE_START = CURRENCY_START + FIRST_THREE_DIGITS_SIZE;
    // At least 60 bits keep both the 2-bit and the 10-bit reads in range.
    if (information_.Size() < PRICE_START)
        return std::nullopt;
    ElementString out;
    if (!encodeCompressedGtin(out, HEADER_SIZE))
        return std::nullopt;
    const int lastAIdigit = generalDecoder_.extractNumericValueFromBitArray(HEADER_SIZE + GTIN_SIZE, LAST_DIGIT_SIZE);
    const int currency = generalDecoder_.extractNumericValueFromBitArray(CURRENCY_START, FIRST_THREE_DIGITS_SIZE);
    // Ten bits reach 1023, so values above 999 are rejected here.
    if (currency > 999) // the three-digit currency code
        return std::nullopt;
    // The zero-padded currency goes ahead of the price digits; for example, last digit 2, currency
    // 978 and price "1250" give (3932)9781250.
    if (!appendPriceAndRest(generalDecoder_, out, "393" + std::to_string(lastAIdigit), zeroPadded(currency, 3),
                            PRICE_START))
        return std::nullopt;
    return out;
}

} // namespace Barvik::OneD::RSS::Expanded::Decoders
