/*
 * Stores the message as re-encoded UTF-8 and grows the chosen symbol as codewords are counted,
 * never below a capacity floor that only rises.
 */
#include "barvik/datamatrix/encoder/EncoderContext.h"

#include "barvik/common/TextCodec.h"

#include <algorithm>

namespace Barvik::Datamatrix::Encoder {

EncoderContext::EncoderContext(std::string_view msg)
{
    // Re-decoding replaces invalid sequences (and lone surrogates) by U+FFFD.
    const auto* bytes = reinterpret_cast<const uint8_t*>(msg.data());
    // Input that cannot be decoded gives an empty message.
    const std::string utf8 = Common::decodeBytes(std::span(bytes, msg.size()), "UTF-8").value_or(std::string());
    msg_.assign(utf8.begin(), utf8.end());
}

void EncoderContext::requireDataCapacity(int len)
{
    requiredCapacity_ = std::max(requiredCapacity_, len);
    updateSymbolInfo(len);
}

void EncoderContext::updateSymbolInfo(int len)
{
    len = std::max(len, requiredCapacity_);
    // Looks up a symbol only when none is chosen or the chosen one is too small, so between resets
    // the choice only grows.
    if (!symbolInfo_ || len > symbolInfo_->dataCapacity)
        symbolInfo_ = SymbolInfo::lookup(len, shape_, minSize_, maxSize_, true);
}

} // namespace Barvik::Datamatrix::Encoder
