#pragma once
// Building UTF-8 text from code points, one helper for the whole library.

#include <cstdint>
#include <string>
#include <string_view>

namespace Barvik::Common {

/// Appends code point `cp` as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
inline void appendUtf8(std::string& text, uint32_t cp)
{
    if (cp >= 0xD800 && (cp <= 0xDFFF || cp > 0x10FFFF))
        cp = 0xFFFD;
    if (cp < 0x80) {
        text.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

/// Removes the last whole UTF-8 character (with its continuation bytes), if any.
inline void popUtf8(std::string& text)
{
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80)
            return;
    }
}

/// Number of code points (lead bytes) in well-formed UTF-8.
inline size_t utf8Length(std::string_view text)
{
    size_t count = 0;
    for (char c : text)
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

/// Text made of bytes 0-255 taken as ISO-8859-1 code points.
inline std::string latin1ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (char c : bytes)
        appendUtf8(text, static_cast<unsigned char>(c));
    return text;
}

/// The code points of `text`; malformed or overlong sequences and surrogates become U+FFFD.
inline std::u32string toCodePoints(std::string_view text)
{
    std::u32string result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            result.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = i + 1;
        for (; j <= i + static_cast<size_t>(extra) && j < text.size(); ++j) {
            const auto next = static_cast<unsigned char>(text[j]);
            if ((next & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (next & 0x3F);
        }
        static constexpr char32_t MIN_FOR_LENGTH[] = {0, 0x80, 0x800, 0x10000};
        if (j != i + 1 + static_cast<size_t>(extra) || cp < MIN_FOR_LENGTH[extra] || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            cp = 0xFFFD;
        result.push_back(cp);
        i = j;
    }
    return result;
}

/// Valid UTF-8 appended to `out` as code points; false for any malformed, overlong or surrogate sequence.
inline bool utf8ToCodePoints(std::string_view utf8, std::u32string& out)
{
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        uint32_t cp;
        size_t length;
        uint32_t minimum;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1Fu;
            length = 2;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0Fu;
            length = 3;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07u;
            length = 4;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (utf8.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        out.push_back(cp);
        i += length;
    }
    return true;
}

} // namespace Barvik::Common
