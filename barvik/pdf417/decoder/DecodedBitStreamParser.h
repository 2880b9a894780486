#pragma once
// Turns the corrected codewords of a PDF417 symbol into text and Macro PDF417 metadata.

#include "barvik/common/DecoderResult.h"

#include <optional>
#include <span>
#include <string>

namespace Barvik::PDF417::Internal::DecodedBitStreamParser {

/// Parses `codewords` (element 0 the length descriptor N, the number of data codewords including
/// itself; later elements may be error-correction codewords, which are never read). Text, byte
/// and numeric compaction, ECI designators (byte data goes through the designated character set,
/// ISO-8859-1 without one) and the Macro PDF417 control block. The result has the text (UTF-8),
/// `ecLevel`, and as Other a std::shared_ptr<const PDF417ResultMetadata>. nullopt for a malformed
/// stream or an empty text.
std::optional<Common::DecoderResult> decode(std::span<const int> codewords, const std::string& ecLevel);

/// The decimal digits after the leading "1" of the base-900 number `codewords`; nullopt when the
/// number does not begin with the digit 1.
std::optional<std::string> decodeBase900toBase10(std::span<const int> codewords);

} // namespace Barvik::PDF417::Internal::DecodedBitStreamParser
