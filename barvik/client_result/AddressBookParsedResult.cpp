/*
 * Builds a contact result in which line breaks in most fields are flattened, then joins its fields
 * into the display text. The singleLine overloads work at each level of nesting: a string, an
 * optional string, an optional list, and an optional list of optional type entries. Absent values
 * stay absent throughout. The note, the addresses and the organisation are moved in unchanged. The
 * constructor body then appends the fields to the inherited display string in a fixed order that
 * differs from the parameter order.
 */
#include "barvik/client_result/AddressBookParsedResult.h"

namespace Barvik::Client::Result {

namespace {

// Taken by value and changed in place. Each CR or LF becomes one space, so the length is kept and
// "A\r\nB" becomes "A  B" with two spaces.
std::string singleLine(std::string value)
{
    for (char& c : value)
        if (c == '\r' || c == '\n')
            c = ' ';
    return value;
}

OptionalString singleLine(OptionalString value)
{
    if (value)
        *value = singleLine(std::move(*value));
    return value;
}

OptionalStrings singleLine(OptionalStrings values)
{
    if (values)
        for (auto& value : *values)
            value = singleLine(std::move(value));
    return values;
}

// Each entry is an OptionalString and goes through that overload, so an entry without a type stays
// absent.
OptionalTypes singleLine(OptionalTypes types)
{
    if (types)
        for (auto& type : *types)
            type = singleLine(std::move(type));
    return types;
}

} // namespace

AddressBookParsedResult::AddressBookParsedResult(OptionalStrings names, OptionalStrings nicknames,
                                                 OptionalString pronunciation, OptionalStrings phoneNumbers,
                                                 OptionalTypes phoneTypes, OptionalStrings emails,
                                                 OptionalTypes emailTypes, OptionalString instantMessenger,
                                                 OptionalString note, OptionalStrings addresses,
                                                 OptionalTypes addressTypes, OptionalString org,
                                                 OptionalString birthday, OptionalString title, OptionalStrings urls,
                                                 OptionalStrings geo)
    : ParsedResult(ParsedResultType::ADDRESSBOOK), names_(singleLine(std::move(names))),
      nicknames_(singleLine(std::move(nicknames))), pronunciation_(singleLine(std::move(pronunciation))),
      phoneNumbers_(singleLine(std::move(phoneNumbers))), phoneTypes_(singleLine(std::move(phoneTypes))),
      emails_(singleLine(std::move(emails))), emailTypes_(singleLine(std::move(emailTypes))),
      instantMessenger_(singleLine(std::move(instantMessenger))), note_(std::move(note)),
      addresses_(std::move(addresses)), addressTypes_(singleLine(std::move(addressTypes))), org_(std::move(org)),
      birthday_(singleLine(std::move(birthday))), title_(singleLine(std::move(title))),
      urls_(singleLine(std::move(urls))), geo_(singleLine(std::move(geo)))
{
    // The reference writes directly into the base class's display string. Title and organisation
    // are placed right after the names, and the note comes last.
    std::string& text = displayResultValue_;
    maybeAppend(names_, text);
    maybeAppend(nicknames_, text);
    maybeAppend(pronunciation_, text);
    maybeAppend(title_, text);
    maybeAppend(org_, text);
    maybeAppend(addresses_, text);
    maybeAppend(phoneNumbers_, text);
    maybeAppend(emails_, text);
    maybeAppend(instantMessenger_, text);
    maybeAppend(urls_, text);
    maybeAppend(birthday_, text);
    maybeAppend(geo_, text);
    maybeAppend(note_, text);
}

// Delegates to the full constructor with every field it does not take left absent.
AddressBookParsedResult::AddressBookParsedResult(OptionalStrings names, OptionalStrings phoneNumbers,
                                                 OptionalTypes phoneTypes, OptionalStrings emails,
                                                 OptionalTypes emailTypes, OptionalStrings addresses,
                                                 OptionalTypes addressTypes)
    : AddressBookParsedResult(std::move(names), std::nullopt, std::nullopt, std::move(phoneNumbers),
                              std::move(phoneTypes), std::move(emails), std::move(emailTypes), std::nullopt,
                              std::nullopt, std::move(addresses), std::move(addressTypes), std::nullopt, std::nullopt,
                              std::nullopt, std::nullopt, std::nullopt)
{
}

} // namespace Barvik::Client::Result
