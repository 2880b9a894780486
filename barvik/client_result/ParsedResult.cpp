/*
 * Provides the type names and the equality, hashing and text-joining helpers shared by all parsed
 * results. Equality and hashing both rest on the type tag and the virtual DisplayResult, so
 * results that compare equal always hash alike.
 */
#include "barvik/client_result/ParsedResult.h"

#include <array>
#include <functional>

namespace Barvik::Client::Result {

namespace {

// Indexed by the enumerator's value, so this order must stay in step with ParsedResultType.
constexpr std::array<std::string_view, 12> TYPE_NAMES = {
    "ADDRESSBOOK", "EMAIL_ADDRESS", "PRODUCT", "URI", "TEXT", "GEO",
    "TEL",         "SMS",           "CALENDAR", "WIFI", "ISBN", "VIN",
};

} // namespace

std::string_view toString(ParsedResultType type)
{
    const auto index = static_cast<size_t>(type);
    // A value outside 0 to 11, reachable only through a cast, gives "UNKNOWN".
    return index < TYPE_NAMES.size() ? TYPE_NAMES[index] : std::string_view("UNKNOWN");
}

bool ParsedResult::Equals(const ParsedResult& other) const
{
    return type_ == other.type_ && DisplayResult() == other.DisplayResult();
}

size_t ParsedResult::GetHashCode() const
{
    return std::hash<int>{}(static_cast<int>(type_)) + std::hash<std::string>{}(DisplayResult());
}

void ParsedResult::maybeAppend(const OptionalString& value, std::string& result)
{
    if (!value || value->empty())
        return;
    if (!result.empty())
        result += '\n';
    result += *value;
}

void ParsedResult::maybeAppend(const OptionalStrings& values, std::string& result)
{
    if (!values)
        return;
    // Each element goes through the single-value overload, so empty entries are skipped: appending
    // {"a", "", "b"} to "x" gives "x\na\nb".
    for (const auto& value : *values)
        maybeAppend(OptionalString(value), result);
}

} // namespace Barvik::Client::Result
