/*
 * Turns UTF-8 content into a character set's bytes for the writers, reporting every failure as a
 * WriterException instead of nullopt. convertContent checks the name with isKnownCharset, then
 * converts the whole text with one encodeText call. Only when that fails does throwConversionError
 * walk the text again, encoding one character at a time, to name the first malformed byte or the
 * first character the set cannot hold.
 */
#include "barvik/common/TextConversion.h"

#include "barvik/common/TextCodec.h"
#include "barvik/core/WriterException.h"

#include <cstdio>
#include <optional>
#include <string>

namespace Barvik::Common {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, 0 when it is malformed.
size_t utf8SequenceLength(std::string_view text, uint32_t& codePoint)
{
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    size_t length = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    // Smallest code point each length may carry, so overlong forms are refused: E0 80 80 decodes
    // to 0, which is below 0x800 and gives 0.
    static constexpr uint32_t MIN_FOR_LENGTH[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < MIN_FOR_LENGTH[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Called only after a failed conversion, to say which character is at fault.
[[noreturn]] void throwConversionError(std::string_view utf8, std::string_view charsetName)
{
    const std::string charset(charsetName);
    size_t index = 0;
    // index counts characters, not bytes, for the message, while pos advances by each sequence's
    // length.
    for (size_t pos = 0; pos < utf8.size(); ++index) {
        uint32_t codePoint = 0;
        const size_t length = utf8SequenceLength(utf8.substr(pos), codePoint);
        if (length == 0)
            throw WriterException("The contents are not valid UTF-8 (byte " + std::to_string(pos) + ")");
        if (!encodeText(utf8.substr(pos, length), charsetName)) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
            throw WriterException("Character " + std::string(name) + " at index " + std::to_string(index) +
                                  " cannot be encoded in " + charset);
        }
        pos += length;
    }
    // Reached when every character encodes on its own but the whole text did not.
    throw WriterException("The contents cannot be encoded in " + charset);
}

} // namespace

std::vector<uint8_t> convertContent(std::string_view utf8, std::string_view charsetName)
{
    if (!isKnownCharset(charsetName))
        throw WriterException("Unsupported character set: " + std::string(charsetName));
    std::optional<std::vector<uint8_t>> bytes = encodeText(utf8, charsetName);
    if (!bytes)
        throwConversionError(utf8, charsetName);
    return std::move(*bytes);
}

} // namespace Barvik::Common
