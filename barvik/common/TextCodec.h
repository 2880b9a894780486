#pragma once
// Conversion between bytes in a named character set and UTF-8 text.
//
// Names are matched without regard to case (and, as the character-set registry does, to
// punctuation). Every ECI encoding name is known, and so are the names of the ICU converter
// registry (builds on the generated tables, such as WebAssembly, know the converters the library
// needs and all their aliases; see charset/); ISO-8859-16, which ICU lacks, has a built-in table.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Common {

/// The bytes decoded as UTF-8 text; invalid or unmapped byte sequences become U+FFFD. nullopt
/// when the character set is unknown. Never throws on any input.
std::optional<std::string> decodeBytes(std::span<const uint8_t> bytes, std::string_view charsetName);

/// `utf8` encoded in the character set; nullopt when the character set is unknown, the text is
/// not valid UTF-8, or a character cannot be represented in the character set.
std::optional<std::vector<uint8_t>> encodeText(std::string_view utf8, std::string_view charsetName);

/// True when decodeBytes and encodeText know `charsetName`.
bool isKnownCharset(std::string_view charsetName);

} // namespace Barvik::Common
