#pragma once
// Conversion between bytes and code points for named character sets. The library has two
// implementations: ICU's converters (IcuBackend.h) and self-contained tables generated from ICU's
// data (TableBackend.h), for builds without ICU such as WebAssembly. They give the same results.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Common::Charset {

class CharsetBackend {
public:
    virtual ~CharsetBackend() = default;

    /// The canonical converter name that `name` stands for; nullopt when unknown.
    virtual std::optional<std::string> canonicalName(std::string_view name) const = 0;

    /// The bytes as UTF-8 text; each bad or unmapped byte sequence becomes one U+FFFD.
    /// nullopt when the character set is unknown.
    virtual std::optional<std::string> decode(std::span<const uint8_t> bytes, std::string_view name) const = 0;

    /// The code points (Unicode scalar values) in the character set; nullopt when it is unknown or
    /// lacks one of them.
    virtual std::optional<std::vector<uint8_t>> encode(std::u32string_view text, std::string_view name) const = 0;
};

} // namespace Barvik::Common::Charset
