// Character-set guessing and conversion of arbitrary bytes under every ECI character set (and the
// raw input as a character-set name): nothing may crash, and decoded text is valid UTF-8.

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/StringUtils.h"
#include "barvik/common/TextCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Barvik::Common;

namespace {

bool isValidUtf8(std::string_view text)
{
    return encodeText(text, "UTF-8").has_value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int eciValue = data[0];
    const std::span<const uint8_t> bytes(data + 1, size - 1);

    (void)StringUtils::guessEncoding(bytes, nullptr);

    std::string_view charset = "UTF-8";
    if (const CharacterSetECI* eci = CharacterSetECI::getCharacterSetECIByValue(eciValue % 32))
        charset = eci->EncodingName();
    if (const auto text = decodeBytes(bytes, charset)) {
        if (!isValidUtf8(*text))
            std::abort();
        (void)encodeText(*text, charset);
    }

    // The bytes as a name (ICU sees arbitrary converter names and options) and as UTF-8 text.
    const std::string_view asText(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    (void)decodeBytes(bytes.first(std::min<size_t>(bytes.size(), 8)), asText.substr(0, 40));
    (void)encodeText(asText, charset);
    return 0;
}
