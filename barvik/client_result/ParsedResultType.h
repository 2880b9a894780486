#pragma once
// What kind of content a decoded text holds.

#include <string_view>

namespace Barvik::Client::Result {

enum class ParsedResultType {
    ADDRESSBOOK = 0,
    EMAIL_ADDRESS = 1,
    PRODUCT = 2,
    URI = 3,
    TEXT = 4,
    GEO = 5,
    TEL = 6,
    SMS = 7,
    CALENDAR = 8,
    WIFI = 9,
    ISBN = 10,
    VIN = 11,
};

/// The enumerator's name ("WIFI").
std::string_view toString(ParsedResultType type);

} // namespace Barvik::Client::Result
