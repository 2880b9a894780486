// Contact formats with one-letter or short field names: "MECARD:", "MEMORY" and "BIZCARD:".

#include "barvik/client_result/ContactParsers.h"
#include "barvik/client_result/TextHelpers.h"

namespace Barvik::Client::Result {

// Splits at the first comma only. "Doe,John" becomes "John Doe", and "A,B,C" becomes "B,C A". Text
// without a comma is returned unchanged.
std::string AddressBookDoCoMoResultParser::parseName(std::string_view name)
{
    const size_t comma = name.find(',');
    if (comma == std::string_view::npos)
        return std::string(name);
    return std::string(name.substr(comma + 1)) + " " + std::string(name.substr(0, comma));
}

// Requires the "MECARD:" prefix and at least one "N:" field; only the first "N:" value is used as
// the name.
std::unique_ptr<ParsedResult> AddressBookDoCoMoResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWith(*result.Text(), "MECARD:"))
        return nullptr;
    const std::string& text = *result.Text();
    const OptionalStrings rawName = matchDoCoMoPrefixedField("N:", text, true);
    if (!rawName)
        return nullptr;
    const std::string name = parseName(rawName->front());
    OptionalString birthday = matchSingleDoCoMoPrefixedField("BDAY:", text, true);
    // The birthday is dropped unless isStringOfDigits accepts it with a length of 8.
    if (!isStringOfDigits(birthday, 8))
        birthday.reset();
    // Arguments are positional for AddressBookParsedResult. "NOTE:" is the one field read without
    // trimming; "SOUND:" fills the pronunciation slot.
    return std::make_unique<AddressBookParsedResult>(
        maybeWrap(name), std::nullopt, matchSingleDoCoMoPrefixedField("SOUND:", text, true),
        matchDoCoMoPrefixedField("TEL:", text, true), std::nullopt, matchDoCoMoPrefixedField("EMAIL:", text, true),
        std::nullopt, std::nullopt, matchSingleDoCoMoPrefixedField("NOTE:", text, false),
        matchDoCoMoPrefixedField("ADR:", text, true), std::nullopt, matchSingleDoCoMoPrefixedField("ORG:", text, true),
        std::move(birthday), std::nullopt, matchDoCoMoPrefixedField("URL:", text, true), std::nullopt);
}

// Builds "TEL1:", "TEL2:", and so on, and stops at the first one missing. TEL1 and TEL3 without
// TEL2 therefore yield only TEL1's value. When nothing is found, including when max is below 1,
// the result is nullopt.
OptionalStrings AddressBookAUResultParser::matchMultipleValuePrefix(std::string_view prefix, int max,
                                                                    std::string_view rawText, bool trim)
{
    std::vector<std::string> values;
    for (int n = 1; n <= max; ++n) {
        const std::string fieldPrefix = std::string(prefix) + std::to_string(n) + ":";
        // Fields in this format end at a carriage return.
        OptionalString value = matchSinglePrefixedField(fieldPrefix, rawText, '\r', trim);
        if (!value)
            break;
        values.push_back(std::move(*value));
    }
    if (values.empty())
        return std::nullopt;
    return values;
}

std::unique_ptr<ParsedResult> AddressBookAUResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string& text = *result.Text();
    // Both "MEMORY" anywhere in the text and at least one CRLF are required, so the same fields on
    // LF-only lines are not taken.
    if (text.find("MEMORY") == std::string::npos || text.find("\r\n") == std::string::npos)
        return nullptr;
    OptionalString name = matchSinglePrefixedField("NAME1:", text, '\r', true);
    OptionalString pronunciation = matchSinglePrefixedField("NAME2:", text, '\r', true);
    OptionalString address = matchSinglePrefixedField("ADD:", text, '\r', true);
    // The "MEMORY:" value becomes the untrimmed note. Name and address are single values, wrapped
    // into lists.
    return std::make_unique<AddressBookParsedResult>(
        maybeWrap(name), std::nullopt, std::move(pronunciation), matchMultipleValuePrefix("TEL", 3, text, true),
        std::nullopt, matchMultipleValuePrefix("MAIL", 3, text, true), std::nullopt, std::nullopt,
        matchSinglePrefixedField("MEMORY:", text, '\r', false), maybeWrap(address), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// A "BIZCARD:" text where "N:" holds the first name and "X:" the last name.
std::unique_ptr<ParsedResult> BizcardResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWith(*result.Text(), "BIZCARD:"))
        return nullptr;
    const std::string& text = *result.Text();
    const OptionalString firstName = matchSingleDoCoMoPrefixedField("N:", text, true);
    const OptionalString lastName = matchSingleDoCoMoPrefixedField("X:", text, true);
    OptionalString fullName;
    // Both parts give "N X". Either part alone is used as it is. With neither, the name stays
    // absent.
    if (!firstName)
        fullName = lastName;
    else if (!lastName)
        fullName = firstName;
    else
        fullName = *firstName + " " + *lastName;

    std::vector<std::string> phones;
    // Numbers are collected in the order "B:", "M:", "F:". Absent ones are skipped, and when none
    // is found the list stays nullopt rather than empty.
    for (std::string_view prefix : {"B:", "M:", "F:"})
        if (auto phone = matchSingleDoCoMoPrefixedField(prefix, text, true))
            phones.push_back(std::move(*phone));
    OptionalStrings phoneNumbers;
    if (!phones.empty())
        phoneNumbers = std::move(phones);

    // Only the first "E:" value is kept as the e-mail address, and "C:" and "T:" fill the
    // organization and title slots.
    return std::make_unique<AddressBookParsedResult>(
        maybeWrap(fullName), std::nullopt, std::nullopt, std::move(phoneNumbers), std::nullopt,
        maybeWrap(matchSingleDoCoMoPrefixedField("E:", text, true)), std::nullopt, std::nullopt, std::nullopt,
        matchDoCoMoPrefixedField("A:", text, true), std::nullopt, matchSingleDoCoMoPrefixedField("C:", text, true),
        std::nullopt, matchSingleDoCoMoPrefixedField("T:", text, true), std::nullopt, std::nullopt);
}

} // namespace Barvik::Client::Result
