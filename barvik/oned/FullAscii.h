#pragma once
// Full-ASCII decoding shared by Code 39 and Code 93: four shift characters combine with the
// following letter into the characters the base alphabet lacks.

#include <optional>
#include <string>
#include <string_view>

namespace Barvik::OneD {

/// The shift characters as they appear in the decoded text.
struct FullAsciiShifts {
    char dollar;  // $A-$Z: control characters 1-26
    char percent; // %A-%W: the other control characters and punctuation
    char slash;   // /A-/O, /Z: punctuation
    char plus;    // +A-+Z: lower case
};

/// The text with every shift pair replaced; nullopt for a pair outside the table or a shift
/// character at the end.
std::optional<std::string> decodeFullAscii(std::string_view encoded, FullAsciiShifts shifts);

} // namespace Barvik::OneD
