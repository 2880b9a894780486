/*
 * Locale-independent text helpers for the result parsers: ASCII case folding and trimming,
 * substring replacement, digit and UTF-8 checks, a strict decimal parser, fixed and general number
 * formatting, and percent decoding and encoding. Anonymous helpers supply the single-character
 * tests and hex values. urlDecode gathers consecutive escape bytes into a run and checks it with
 * isValidUtf8 before falling back to an ISO-8859-1 conversion. No state is kept between calls.
 */
#include "barvik/client_result/TextHelpers.h"

#include "barvik/common/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace Barvik::Client::Result::TextHelpers {

namespace {

constexpr char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char toUpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Every byte at or below space (control characters and space) and DEL counts as white space; bytes
// from 0x80 up do not, so trimming never cuts into UTF-8 sequences.
constexpr bool isSpace(char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7F; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

size_t skipDigits(std::string_view text, size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// A run of decoded bytes is kept as it is when it is valid UTF-8; otherwise each byte is read as
// an ISO-8859-1 character. An empty run appends nothing.
void appendEscapeRun(std::string& out, const std::string& run)
{
    if (isValidUtf8(run))
        out += run;
    else
        out += Common::latin1ToUtf8(run);
}

} // namespace

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (toLowerAscii(a[i]) != toLowerAscii(b[i]))
            return false;
    return true;
}

std::string asciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = toLowerAscii(c);
    return out;
}

std::string asciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = toUpperAscii(c);
    return out;
}

std::string_view trimView(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string trim(std::string_view text) { return std::string(trimView(text)); }

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    // An empty `from` would match at every position without advancing, so the text is returned
    // unchanged.
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    // The search resumes after each match, so matches never overlap and inserted `to` text is
    // never searched again: replacing "aa" in "aaa" makes one replacement.
    for (size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size())
        out.append(text.substr(start, found - start)).append(to);
    out.append(text.substr(start));
    return out;
}

bool isDigits(std::string_view text) { return !text.empty() && skipDigits(text, 0) == text.size(); }

bool isValidUtf8(std::string_view bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        size_t length;
        uint32_t cp;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the input is invalid.
        if (i + length > bytes.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::optional<double> parseDecimal(std::string_view text, bool allowExponent)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t intStart = i;
    i = skipDigits(text, i);
    // Either the integer part or the fraction part may be empty: ".5" and "5." pass, while a lone
    // "." or "-" does not.
    bool anyDigits = i > intStart;
    if (i < text.size() && text[i] == '.') {
        const size_t fracStart = ++i;
        i = skipDigits(text, i);
        anyDigits = anyDigits || i > fracStart;
    }
    if (!anyDigits)
        return std::nullopt;
    if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        const size_t expStart = i;
        i = skipDigits(text, i);
        // An "e" with no digits after it, as in "1e" or "1e+", rejects the whole text.
        if (i == expStart)
            return std::nullopt;
    }
    // Any trailing character fails the parse; with allowExponent false, "1.5e3" stops at "e" and
    // is rejected.
    if (i != text.size())
        return std::nullopt;
    // from_chars knows no leading "+"; the grammar above has already been checked.
    const std::string_view number = text[0] == '+' ? text.substr(1) : text;
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Out of range either way (1e400, 1e-400) is no usable number.
    if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string formatFixed(double value, int maxFractionDigits)
{
    // Fixed notation of a value near the largest double has over 300 integer digits, so the buffer
    // leaves room for that.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, maxFractionDigits);
    std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    // With zero fraction digits no point is written, so ".0" is added: 3.0 with 0 digits gives
    // "3.0".
    if (point == std::string::npos)
        return text + ".0";
    size_t end = text.size();
    // Trailing zeros are cut but one fraction digit stays: 2.5 with 3 digits is "2.500", then
    // "2.5"; 2.0 gives "2.0".
    while (end > point + 2 && text[end - 1] == '0')
        --end;
    text.resize(end);
    // A small negative value that rounds to zero, such as -0.0001 with 2 digits ("-0.00", then
    // "-0.0"), is shown without the sign.
    if (text == "-0.0")
        text = "0.0";
    return text;
}

std::string formatGeneral(double value)
{
    char buffer[64];
    // General format with 15 significant digits drops trailing zeros: 0.1 gives "0.1" and 1e20
    // gives "1e+20".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    return text == "-0" ? "0" : text;
}

std::string urlDecode(std::string_view escaped)
{
    // Text with no "+" and no "%" needs no decoding and is copied as it is.
    if (escaped.find_first_of("+%") == std::string_view::npos)
        return std::string(escaped);
    std::string out;
    std::string run; // bytes of consecutive escapes
    out.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        // An escape needs both hex digits inside the text; a "%" too near the end, or followed by
        // a non-hex character, is copied as a plain character.
        if (c == '%' && i + 2 < escaped.size()) {
            const int high = hexValue(escaped[i + 1]);
            const int low = hexValue(escaped[i + 2]);
            if (high >= 0 && low >= 0) {
                run.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        // Any plain character ends the current escape run, which is flushed before it, so
        // "%C3%A9x" decodes the two bytes as one UTF-8 character and then appends "x".
        appendEscapeRun(out, run);
        run.clear();
        out.push_back(c == '+' ? ' ' : c);
    }
    // Flushes a run that reaches the end of the text.
    appendEscapeRun(out, run);
    return out;
}

std::string percentEncode(std::string_view text, std::string_view keep)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII bytes can be kept through `keep`; every byte from 0x80 up is escaped even if
        // `keep` holds it.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '-' || c == '.' ||
                           c == '_' || c == '~' || (byte < 0x80 && keep.find(c) != std::string_view::npos);
        if (plain) {
            out.push_back(c);
        } else {
            out.push_back('%');
            // The high nibble is written first, then the low one: a space (0x20) becomes "%20" and
            // the byte 0xE9 becomes "%E9".
            out.push_back(HEX[byte >> 4]);
            out.push_back(HEX[byte & 15]);
        }
    }
    return out;
}

} // namespace Barvik::Client::Result::TextHelpers
