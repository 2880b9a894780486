/*
 * Each public operation other than a byte append first flushes the pending bytes, so every run of
 * bytes is decoded with the character set in force when it was appended.
 */
#include "barvik/common/EciTextBuilder.h"

#include "barvik/common/TextCodec.h"
#include "barvik/common/Utf8.h"

namespace Barvik::Common {

void EciTextBuilder::appendCharacter(uint32_t code)
{
    flush();
    appendUtf8(text_, code);
}

void EciTextBuilder::appendText(std::string_view utf8)
{
    flush();
    text_ += utf8;
}

void EciTextBuilder::setCharacterSet(std::string_view charsetName)
{
    flush();
    charset_ = charsetName;
}

std::string EciTextBuilder::finish()
{
    flush();
    return std::move(text_);
}

void EciTextBuilder::flush()
{
    if (pending_.empty())
        return;
    std::optional<std::string> decoded;
    if (!charset_.empty())
        decoded = decodeBytes(pending_, charset_);
    // With no set named, or when decodeBytes gives nothing, each byte b becomes U+b. For example,
    // 0xE9 becomes "é", which is two UTF-8 bytes.
    if (decoded) {
        text_ += *decoded;
    } else {
        for (const uint8_t byte : pending_)
            appendUtf8(text_, byte);
    }
    pending_.clear();
}

} // namespace Barvik::Common
