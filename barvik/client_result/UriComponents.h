#pragma once
// Characters left unescaped (besides letters, digits and "-._~") when a URI is composed from
// decoded text. Anything that would end a component or start another ("?", "&", "=", "#", ",",
// "%", white space) is always escaped.

#include <string_view>

namespace Barvik::Client::Result::UriComponents {

/// An address in a "mailto:" URI.
inline constexpr std::string_view ADDRESS_KEEP = "!$'()*+;:@";
/// A telephone number ("+1 (555) 0100" keeps its punctuation, "*" included).
inline constexpr std::string_view PHONE_KEEP = "+()*";
/// A query value such as a message body.
inline constexpr std::string_view QUERY_VALUE_KEEP = "!$'()*,;:@/?";

} // namespace Barvik::Client::Result::UriComponents
