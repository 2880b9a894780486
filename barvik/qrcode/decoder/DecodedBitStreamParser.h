#pragma once
// Turns the corrected data codewords of a QR symbol into text, raw bytes and byte segments.

#include "barvik/common/DecoderResult.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Version.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Barvik::QrCode::Internal::DecodedBitStreamParser {

/// The alphanumeric-mode character set; a character's value is its index.
inline constexpr std::string_view ALPHANUMERIC_CHARS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
/// The Hanzi subset indicator of GB 2312 text; segments of other subsets are skipped.
inline constexpr int GB2312_SUBSET = 1;

/// Parses the segments of `bytes` (the data codewords). `ecLevel` may be absent; `characterSet`
/// (the caller's CHARACTER_SET) replaces the guess for byte segments without an ECI. Text is UTF-8 and keeps its line endings as encoded. nullopt for any
/// malformed stream: an unknown mode, a header or segment cut short, an out-of-range value, an
/// unregistered ECI.
std::optional<Common::DecoderResult> decode(std::span<const uint8_t> bytes, const Version& version,
                                            std::optional<ErrorCorrectionLevel> ecLevel,
                                            const std::optional<std::string>& characterSet);

} // namespace Barvik::QrCode::Internal::DecodedBitStreamParser
