#pragma once
// Guessing the character set of a byte string that carries no ECI designator.

#include "barvik/core/DecodeHintType.h"

#include <cstdint>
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
namespace Detail {
constexpr bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 32) : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}
} // namespace Detail

/// Whether the platform default is a Japanese encoding (it is UTF-8, so false).
inline constexpr bool ASSUME_SHIFT_JIS = Detail::equalsIgnoreAsciiCase(PLATFORM_DEFAULT_ENCODING, SHIFT_JIS) ||
                                         Detail::equalsIgnoreAsciiCase(PLATFORM_DEFAULT_ENCODING, EUC_JP);

/// The CHARACTER_SET hint when present, otherwise the most plausible of "UTF-8", "SJIS" and
/// "ISO-8859-1" for `bytes` (one pass that stops once all three are ruled out).
std::string guessEncoding(std::span<const uint8_t> bytes, const DecodeHints* hints);
/// The same with the caller's CHARACTER_SET already read: `characterSet` wins when present.
std::string guessEncoding(std::span<const uint8_t> bytes, const std::optional<std::string>& characterSet);

} // namespace Barvik::Common::StringUtils
