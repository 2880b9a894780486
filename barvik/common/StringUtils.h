#pragma once
// Guessing the character set of a byte string that carries no ECI designator.

#include "barvik/core/DecodeHintType.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Barvik::Common::StringUtils {

inline constexpr std::string_view PLATFORM_DEFAULT_ENCODING = "UTF-8";
inline constexpr std::string_view SHIFT_JIS = "SJIS";
inline constexpr std::string_view GB2312 = "GB2312";
inline constexpr std::string_view EUC_JP = "EUC-JP";
inline constexpr std::string_view UTF8 = "UTF-8";
inline constexpr std::string_view ISO88591 = "ISO-8859-1";
/// The CHARACTER_SET hint when present, otherwise the most plausible of "UTF-8", "SJIS" and
/// "ISO-8859-1" for `bytes` (one pass that stops once all three are ruled out).
std::string guessEncoding(std::span<const uint8_t> bytes, const DecodeHints* hints);
/// The same with the caller's CHARACTER_SET already read: `characterSet` wins when present.
std::string guessEncoding(std::span<const uint8_t> bytes, const std::optional<std::string>& characterSet);

} // namespace Barvik::Common::StringUtils
