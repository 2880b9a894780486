#include "barvik/common/TextCodec.h"

#include "barvik/common/Utf8.h"

#include "barvik/common/charset/CharsetName.h"
#ifdef BARVIK_CHARSET_TABLES
#include "barvik/common/charset/TableBackend.h"
#else
#include "barvik/common/charset/IcuBackend.h"
#endif

#include <algorithm>
#include <array>
#include <iterator>

namespace Barvik::Common {

namespace {

// ISO-8859-16 (Latin-10, ECI 18) is missing from ICU's converter data; bytes 0x00-0x9F map to
// the same code points, these are 0xA0-0xFF.
constexpr std::array<char16_t, 96> ISO_8859_16_HIGH{
    // 0x_0    0x_1    0x_2    0x_3    0x_4    0x_5    0x_6    0x_7    0x_8    0x_9    0x_A    0x_B    0x_C    0x_D    0x_E    0x_F
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7, 0x0161, 0x00A9, 0x0218, 0x00AB, 0x0179, 0x00AD, 0x017A, 0x017B, // A
    0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7, 0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C, // B
    0x00C0, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF, // C
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A, 0x0170, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF, // D
    0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF, // E
    0x0111, 0x0144, 0x00F2, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x015B, 0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF, // F
};

bool isIso885916(std::string_view name)
{
    const std::string normalized = Charset::normalizedName(name);
    return normalized == "iso885916" || normalized == "latin10" || normalized == "l10" || normalized == "isoir226";
}

const Charset::CharsetBackend& backend()
{
#ifdef BARVIK_CHARSET_TABLES
    return Charset::tableBackend();
#else
    return Charset::icuBackend();
#endif
}

std::optional<std::vector<uint8_t>> encodeIso885916(const std::u32string& text)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size());
    for (const char32_t unit : text) {
        if (unit < 0xA0) {
            bytes.push_back(static_cast<uint8_t>(unit));
            continue;
        }
        const auto found = std::find(ISO_8859_16_HIGH.begin(), ISO_8859_16_HIGH.end(), unit);
        if (found == ISO_8859_16_HIGH.end())
            return std::nullopt;
        bytes.push_back(static_cast<uint8_t>(0xA0 + (found - ISO_8859_16_HIGH.begin())));
    }
    return bytes;
}

// ICU's tables for IBM's PC code pages (437, 850, ..., and 943, which ICU uses for Shift_JIS)
// follow IBM's habit of exchanging the control codes 0x1A, 0x1C and 0x7F (0x1A reads as U+001C);
// everyone else, writers and readers of symbols included, maps them to themselves. Whether a
// converter does it is asked of the converter itself, and only for text that holds one of them,
// so the exchange is undone whichever backend and table supply the character set.
constexpr std::array<char32_t, 3> EXCHANGED_CODES{0x1A, 0x1C, 0x7F};

bool exchangesControlCodes(const std::string& canonicalName)
{
    const std::optional<std::vector<uint8_t>> bytes =
        backend().encode(std::u32string_view(EXCHANGED_CODES.data(), EXCHANGED_CODES.size()), canonicalName);
    return bytes && *bytes == std::vector<uint8_t>{0x7F, 0x1A, 0x1C};
}

template <typename Range>
bool holdsExchangedCode(const Range& units)
{
    return std::any_of(units.begin(), units.end(), [](auto unit) {
        return std::find(EXCHANGED_CODES.begin(), EXCHANGED_CODES.end(), static_cast<char32_t>(unit)) != EXCHANGED_CODES.end();
    });
}

// The byte ICU's table reads as the code point `byte`, for the exchanged codes.
uint8_t toExchangedByte(uint8_t byte)
{
    return byte == 0x1A ? 0x7F : byte == 0x1C ? 0x1A : byte == 0x7F ? 0x1C : byte;
}

// The inverse: the byte that ICU's table writes for the code point `byte` stands for.
uint8_t fromExchangedByte(uint8_t byte)
{
    return byte == 0x7F ? 0x1A : byte == 0x1A ? 0x1C : byte == 0x1C ? 0x7F : byte;
}

} // namespace

std::optional<std::string> decodeBytes(std::span<const uint8_t> bytes, std::string_view charsetName)
{
    if (isIso885916(charsetName)) {
        std::string text;
        text.reserve(bytes.size());
        for (const uint8_t byte : bytes)
            appendUtf8(text, byte < 0xA0 ? byte : ISO_8859_16_HIGH[byte - 0xA0]);
        return text;
    }
    const std::optional<std::string> canonical = backend().canonicalName(charsetName);
    if (!canonical)
        return std::nullopt;
    if (holdsExchangedCode(bytes) && exchangesControlCodes(*canonical)) {
        std::vector<uint8_t> exchanged;
        exchanged.reserve(bytes.size());
        std::transform(bytes.begin(), bytes.end(), std::back_inserter(exchanged), toExchangedByte);
        return backend().decode(exchanged, *canonical);
    }
    return backend().decode(bytes, *canonical);
}

std::optional<std::vector<uint8_t>> encodeText(std::string_view utf8, std::string_view charsetName)
{
    std::u32string codePoints;
    if (!utf8ToCodePoints(utf8, codePoints))
        return std::nullopt;
    if (isIso885916(charsetName))
        return encodeIso885916(codePoints);
    const std::optional<std::string> canonical = backend().canonicalName(charsetName);
    if (!canonical)
        return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = backend().encode(codePoints, *canonical);
    if (bytes && holdsExchangedCode(codePoints) && exchangesControlCodes(*canonical))
        std::transform(bytes->begin(), bytes->end(), bytes->begin(), fromExchangedByte);
    return bytes;
}

bool isKnownCharset(std::string_view charsetName)
{
    return isIso885916(charsetName) || backend().canonicalName(charsetName).has_value();
}

} // namespace Barvik::Common
