#pragma once
// A contact: names, numbers, addresses and the rest of a business card. Single-line properties
// never hold line breaks (a CR or LF becomes a space), so a value cannot pose as further fields
// in the display text; the note, addresses and organisation keep theirs.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

/// One entry per value; an entry is absent when its value had no type.
using OptionalTypes = std::optional<std::vector<OptionalString>>;

class AddressBookParsedResult : public ParsedResult {
public:
    AddressBookParsedResult(OptionalStrings names, OptionalStrings nicknames, OptionalString pronunciation,
                            OptionalStrings phoneNumbers, OptionalTypes phoneTypes, OptionalStrings emails,
                            OptionalTypes emailTypes, OptionalString instantMessenger, OptionalString note,
                            OptionalStrings addresses, OptionalTypes addressTypes, OptionalString org,
                            OptionalString birthday, OptionalString title, OptionalStrings urls, OptionalStrings geo);
    AddressBookParsedResult(OptionalStrings names, OptionalStrings phoneNumbers, OptionalTypes phoneTypes,
                            OptionalStrings emails, OptionalTypes emailTypes, OptionalStrings addresses,
                            OptionalTypes addressTypes);

    const OptionalStrings& Names() const { return names_; }
    const OptionalStrings& Nicknames() const { return nicknames_; }
    const OptionalString& Pronunciation() const { return pronunciation_; }
    const OptionalStrings& PhoneNumbers() const { return phoneNumbers_; }
    const OptionalTypes& PhoneTypes() const { return phoneTypes_; }
    const OptionalStrings& Emails() const { return emails_; }
    const OptionalTypes& EmailTypes() const { return emailTypes_; }
    const OptionalString& InstantMessenger() const { return instantMessenger_; }
    const OptionalString& Note() const { return note_; }
    const OptionalStrings& Addresses() const { return addresses_; }
    const OptionalTypes& AddressTypes() const { return addressTypes_; }
    const OptionalString& Org() const { return org_; }
    const OptionalString& Birthday() const { return birthday_; }
    const OptionalString& Title() const { return title_; }
    const OptionalStrings& URLs() const { return urls_; }
    /// Latitude and longitude, when present.
    const OptionalStrings& Geo() const { return geo_; }

private:
    OptionalStrings names_;
    OptionalStrings nicknames_;
    OptionalString pronunciation_;
    OptionalStrings phoneNumbers_;
    OptionalTypes phoneTypes_;
    OptionalStrings emails_;
    OptionalTypes emailTypes_;
    OptionalString instantMessenger_;
    OptionalString note_;
    OptionalStrings addresses_;
    OptionalTypes addressTypes_;
    OptionalString org_;
    OptionalString birthday_;
    OptionalString title_;
    OptionalStrings urls_;
    OptionalStrings geo_;
};

} // namespace Barvik::Client::Result
