#pragma once
// Content text to the bytes of a character set, for the writers.

#include <cstdint>
#include <string_view>
#include <vector>

namespace Barvik::Common {

/// `utf8` in the character set `charsetName`. Throws WriterException naming the reason: an unknown
/// character set, text that is not UTF-8, or the first character the set cannot represent.
/// Nothing is ever replaced by a substitute character.
std::vector<uint8_t> convertContent(std::string_view utf8, std::string_view charsetName);

} // namespace Barvik::Common
