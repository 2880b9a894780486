#include "barvik/common/charset/IcuBackend.h"

#include "barvik/common/Utf8.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utypes.h>

#include <array>
#include <memory>

namespace Barvik::Common::Charset {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// nullptr for an unknown name. Warnings such as an ambiguous alias still open a converter.
Converter openConverter(std::string_view name)
{
    // ICU takes a C string: an embedded NUL would silently shorten the name.
    if (name.empty() || name.find('\0') != std::string_view::npos || name.size() > UCNV_MAX_CONVERTER_NAME_LENGTH)
        return nullptr;
    const std::string cName(name);
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(cName.c_str(), &status));
    if (U_FAILURE(status))
        return nullptr;
    return converter;
}

// ICU substitutes U+001A for bad bytes of some single-byte character sets; text always gets U+FFFD.
void U_CALLCONV substituteReplacementCharacter(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                                               UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) // reset, close and clone notifications
        return;
    *status = U_ZERO_ERROR;
    static constexpr UChar REPLACEMENT = 0xFFFD;
    ucnv_cbToUWriteUChars(args, &REPLACEMENT, 1, 0, status);
}

// ICU's own stop callback lets default-ignorable characters (U+200B, U+FEFF, U+2060, ...) through
// as if they had been written, dropping them from the output; this one stops at every character
// the character set lacks, so nothing of the caller's text is lost without an error.
void U_CALLCONV stopAtUnmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                                 UConverterCallbackReason, UErrorCode*)
{
    // Leaving the error code as ICU set it ends the conversion there.
}

// Appends UTF-16 code units as UTF-8, pairing surrogates across calls through `pendingHigh`;
// a lone surrogate becomes U+FFFD.
void appendUtf16(std::string& text, std::span<const UChar> units, char16_t& pendingHigh)
{
    for (const UChar unit : units) {
        if (pendingHigh != 0) {
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                appendUtf8(text, 0x10000 + ((static_cast<uint32_t>(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00u));
                pendingHigh = 0;
                continue;
            }
            appendUtf8(text, 0xFFFD);
            pendingHigh = 0;
        }
        if (unit >= 0xD800 && unit <= 0xDBFF)
            pendingHigh = unit;
        else
            appendUtf8(text, unit); // a lone low surrogate becomes U+FFFD there
    }
}

std::u16string toUtf16(std::u32string_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (const char32_t cp : text) {
        if (cp >= 0x10000) {
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(cp));
        }
    }
    return units;
}

class IcuBackend final : public CharsetBackend {
public:
    std::optional<std::string> canonicalName(std::string_view name) const override
    {
        const Converter converter = openConverter(name);
        if (!converter)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        const char* canonical = ucnv_getName(converter.get(), &status);
        return U_SUCCESS(status) ? std::optional<std::string>(canonical) : std::nullopt;
    }

    std::optional<std::string> decode(std::span<const uint8_t> bytes, std::string_view name) const override
    {
        const Converter converter = openConverter(name);
        if (!converter)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter.get(), substituteReplacementCharacter, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status))
            return std::nullopt;

        // Converted in chunks through a fixed buffer, so no input length limit applies.
        std::string text;
        text.reserve(bytes.size());
        std::array<UChar, 512> buffer;
        const char* source = reinterpret_cast<const char*>(bytes.data());
        const char* const sourceLimit = source + bytes.size();
        char16_t pendingHigh = 0;
        for (;;) {
            UChar* target = buffer.data();
            status = U_ZERO_ERROR;
            ucnv_toUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceLimit, nullptr,
                           true, &status);
            appendUtf16(text, std::span<const UChar>(buffer.data(), static_cast<size_t>(target - buffer.data())),
                        pendingHigh);
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(status))
                return std::nullopt;
            break;
        }
        if (pendingHigh != 0)
            appendUtf8(text, 0xFFFD);
        return text;
    }

    std::optional<std::vector<uint8_t>> encode(std::u32string_view text, std::string_view name) const override
    {
        const Converter converter = openConverter(name);
        if (!converter)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // Stop at the first character the character set cannot hold: a writer must not emit a
        // substitute in place of the caller's text.
        ucnv_setFromUCallBack(converter.get(), stopAtUnmappable, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status))
            return std::nullopt;

        const std::u16string units = toUtf16(text);
        std::vector<uint8_t> bytes;
        std::array<char, 1024> buffer;
        const UChar* source = units.data();
        const UChar* const sourceLimit = source + units.size();
        for (;;) {
            char* target = buffer.data();
            status = U_ZERO_ERROR;
            ucnv_fromUnicode(converter.get(), &target, buffer.data() + buffer.size(), &source, sourceLimit, nullptr,
                             true, &status);
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(buffer.data()),
                         reinterpret_cast<const uint8_t*>(target));
            if (status == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(status))
                return std::nullopt;
            break;
        }
        return bytes;
    }
};

} // namespace

const CharsetBackend& icuBackend()
{
    static const IcuBackend backend;
    return backend;
}

} // namespace Barvik::Common::Charset
