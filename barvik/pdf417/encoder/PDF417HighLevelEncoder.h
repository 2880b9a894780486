#pragma once
// Compacts a message into PDF417 codewords: text, byte and numeric compaction.

#include "barvik/pdf417/encoder/Compaction.h"

#include <string>
#include <string_view>
#include <vector>

namespace Barvik::PDF417::Internal::PDF417HighLevelEncoder {

/// The code page bytes are written in when the caller names none.
inline constexpr std::string_view DEFAULT_ENCODING = "CP437";

/// The codewords (0..928) of `msg` (UTF-8), without length descriptor, padding or error
/// correction. AUTO switches between the compactions; the forced modes take the whole message.
/// `encoding` names the character set bytes are written in; unless `disableEci`, a character set
/// other than the default is announced by its ECI designator, and so is the default one when a
/// character outside ASCII is written. Throws WriterException "Non-encodable character detected:
/// <c> (Unicode: <code>)" for a character the character set (or a forced mode) cannot carry, and
/// ArgumentException for text that is not UTF-8 or an unknown character set.
std::vector<int> encodeHighLevel(std::string_view msg, Compaction compaction, std::string_view encoding,
                                 bool disableEci);

} // namespace Barvik::PDF417::Internal::PDF417HighLevelEncoder
