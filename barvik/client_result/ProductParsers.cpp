// Numbers read from linear symbols: ISBN, UPC/EAN products and vehicle identification numbers.

#include "barvik/client_result/ProductParsedResult.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/VINParsedResult.h"
#include "barvik/oned/UPCEReader.h"

#include <array>

namespace Barvik::Client::Result {

namespace {

constexpr size_t VIN_LENGTH = 17;
constexpr size_t VIN_CHECK_POSITION = 8; // zero-based

// Weights of positions 1-17; the check digit itself weighs 0.
constexpr std::array<int, VIN_LENGTH> VIN_WEIGHTS = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};

// One country rule. The first WMI character must equal first, and the second must lie in
// [fromSecond, toSecond], unless fromSecond is '\0', which accepts any second character.
struct CountryRange {
    char first;     // first character of the manufacturer ID
    char fromSecond; // second character range, inclusive; '\0' for any
    char toSecond;
    std::string_view country;
};

// Scanned in order and the first hit wins. Where a first character repeats, such as '9' or 'S',
// the entries split the second-character range between them.
constexpr std::array<CountryRange, 18> COUNTRY_RANGES = {{
    {'1', '\0', '\0', "US"}, {'4', '\0', '\0', "US"}, {'5', '\0', '\0', "US"}, {'2', '\0', '\0', "CA"},
    {'3', 'A', 'W', "MX"},   {'9', 'A', 'E', "BR"},   {'9', '3', '9', "BR"},   {'J', 'A', 'T', "JP"},
    {'K', 'L', 'R', "KO"},   {'L', '\0', '\0', "CN"}, {'M', 'A', 'E', "IN"},   {'S', 'A', 'M', "UK"},
    {'S', 'N', 'T', "DE"},   {'V', 'F', 'R', "FR"},   {'V', 'S', 'W', "ES"},   {'W', '\0', '\0', "DE"},
    {'X', '0', '0', "RU"},   {'Z', 'A', 'R', "IT"},
}};

std::optional<int> vinCharValue(char c)
{
    if (c >= 'A' && c <= 'I')
        return c - 'A' + 1;
    if (c >= 'J' && c <= 'R')
        return c - 'J' + 1;
    if (c >= 'S' && c <= 'Z')
        return c - 'S' + 2;
    if (c >= '0' && c <= '9')
        return c - '0';
    return std::nullopt;
}

// The weighted sum mod 11 must equal the character at position 9, with 10 written as 'X'. Because
// VIN_WEIGHTS is indexed by position, the input must have at most 17 characters and more than 8;
// callers pass exactly 17.
bool checkChecksum(std::string_view vin)
{
    int sum = 0;
    for (size_t i = 0; i < vin.size(); ++i) {
        const auto value = vinCharValue(vin[i]);
        if (!value)
            return false;
        sum += VIN_WEIGHTS[i] * *value;
    }
    const int remainder = sum % 11;
    const char expected = remainder == 10 ? 'X' : static_cast<char>('0' + remainder);
    return vin[VIN_CHECK_POSITION] == expected;
}

// Reads the year from the tenth character, so 'K' gives 1989, '5' gives 2005 and 'B' gives 2011.
// I, O, Q, U, Z and '0' have no year.
std::optional<int> modelYear(char c)
{
    if (c >= 'E' && c <= 'H')
        return (c - 'E') + 1984;
    if (c >= 'J' && c <= 'N')
        return (c - 'J') + 1988;
    if (c == 'P')
        return 1993;
    if (c >= 'R' && c <= 'T')
        return (c - 'R') + 1994;
    if (c >= 'V' && c <= 'Y')
        return (c - 'V') + 1997;
    if (c >= '1' && c <= '9')
        return (c - '1') + 2001;
    if (c >= 'A' && c <= 'D')
        return (c - 'A') + 2010;
    return std::nullopt;
}

// Needs at least two characters. The 'X' clause in inRange matters only for the 'X' entry, since
// the first-character test still applies, and it widens that entry's '0' to '0' and '3'–'9'.
OptionalString countryCode(std::string_view wmi)
{
    const char c1 = wmi[0];
    const char c2 = wmi[1];
    for (const auto& range : COUNTRY_RANGES) {
        // "X" covers 0 and 3-9.
        const bool anySecond = range.fromSecond == '\0';
        const bool inRange = anySecond || (c2 >= range.fromSecond && c2 <= range.toSecond) ||
                             (range.first == 'X' && c2 >= '3' && c2 <= '9');
        if (range.first == c1 && inRange)
            return std::string(range.country);
    }
    return std::nullopt;
}

bool isUpperAlphanumeric(std::string_view text)
{
    for (char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

} // namespace

// Accepts only EAN-13 text of 13 characters starting with 978 or 979; the characters are not
// checked to be digits here. This parser is listed before ProductResultParser, so such codes
// become ISBN results rather than products.
std::unique_ptr<ParsedResult> ISBNResultParser::parse(const Barvik::Result& result) const
{
    if (result.barcodeFormat() != BarcodeFormat::EAN_13 || !result.Text())
        return nullptr;
    const std::string& text = *result.Text();
    if (text.size() != 13 || (!TextHelpers::startsWith(text, "978") && !TextHelpers::startsWith(text, "979")))
        return nullptr;
    return std::make_unique<ISBNParsedResult>(text);
}

std::unique_ptr<ParsedResult> ProductResultParser::parse(const Barvik::Result& result) const
{
    const BarcodeFormat format = result.barcodeFormat();
    if ((format != BarcodeFormat::UPC_A && format != BarcodeFormat::UPC_E && format != BarcodeFormat::EAN_8 &&
         format != BarcodeFormat::EAN_13) ||
        !result.Text())
        return nullptr;
    const std::string& text = *result.Text();
    if (!TextHelpers::isDigits(text))
        return nullptr;
    // Only an eight-character UPC-E is expanded to its UPC-A form; every other accepted code is
    // its own normalized form.
    std::string normalized =
        format == BarcodeFormat::UPC_E && text.size() == 8 ? OneD::UPCEReader::convertUPCEtoUPCA(text) : text;
    return std::make_unique<ProductParsedResult>(text, std::move(normalized));
}

std::unique_ptr<ParsedResult> VINResultParser::parse(const Barvik::Result& result) const
{
    if (result.barcodeFormat() != BarcodeFormat::CODE_39 || !result.Text())
        return nullptr;
    // I, O and Q are removed anywhere in the text before trimming and the length check. A
    // 20-character input holding three of them can therefore still yield a 17-character VIN.
    std::string raw;
    for (char c : *result.Text())
        if (c != 'I' && c != 'O' && c != 'Q')
            raw.push_back(c);
    const std::string vin = TextHelpers::trim(raw);
    if (vin.size() != VIN_LENGTH || !isUpperAlphanumeric(vin) || !checkChecksum(vin))
        return nullptr;
    // A tenth character with no model year, such as '0' or 'U', rejects the result even when the
    // check digit is right.
    const auto year = modelYear(vin[9]);
    if (!year)
        return nullptr;
    const std::string wmi = vin.substr(0, 3);
    // The arguments are slices of the 17 characters, counted from zero: 0–2, 3–8, 9–16, the
    // country, 3–7, the year, character 10, then 11–16.
    return std::make_unique<VINParsedResult>(vin, wmi, vin.substr(3, 6), vin.substr(9, 8), countryCode(wmi),
                                             vin.substr(3, 5), *year, vin[10], vin.substr(11, 6));
}

} // namespace Barvik::Client::Result
