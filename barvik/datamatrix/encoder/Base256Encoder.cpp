/*
 * Gathers characters into one Base 256 segment until the look-ahead picks another encodation. It
 * then writes a length field and the bytes, each randomized by the position of its own codeword.
 */
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/Encoder.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

namespace Barvik::Datamatrix::Encoder {

namespace {

int randomize255State(int ch, int codewordPosition)
{
    // Adds (149 * position mod 255) + 1 and wraps sums above 255. For example, value 5 at position
    // 1 gets 150 added, giving 155.
    const int pseudoRandom = ((149 * codewordPosition) % 255) + 1;
    const int tempVariable = ch + pseudoRandom;
    return tempVariable <= 255 ? tempVariable : tempVariable - 256;
}

} // namespace

void Base256Encoder::encode(EncoderContext& context) const
{
    ByteArray buffer{0}; // the length field, filled in below
    while (context.HasMoreCharacters()) {
        buffer.push_back(context.CurrentChar());
        ++context.pos;
        const int newMode = HighLevelEncoder::lookAheadTest(context.Message(), context.pos, EncodingMode());
        if (newMode != EncodingMode()) {
            // Always ASCII, which needs no latch.
            context.signalEncoderChange(newMode);
            break;
        }
    }
    const int dataCount = static_cast<int>(buffer.size()) - 1;
    const int lengthFieldSize = 1;
    const int currentSize = context.CodewordCount() + dataCount + lengthFieldSize;
    context.updateSymbolInfo(currentSize);
    const bool mustPad = context.getSymbolInfo().dataCapacity - currentSize > 0;
    // With no characters left and no padding to follow, the segment runs to the end of the symbol
    // and the length byte stays 0.
    if (context.HasMoreCharacters() || mustPad) {
        if (dataCount <= 249) {
            buffer[0] = static_cast<uint8_t>(dataCount);
        } else if (dataCount <= 1555) {
            // A two-byte length: 300 gives 250 then 50, and 1555 gives 255 then 55.
            buffer[0] = static_cast<uint8_t>(dataCount / 250 + 249);
            buffer.insert(buffer.begin() + 1, static_cast<uint8_t>(dataCount % 250));
        } else {
            throw InvalidOperationException("Message length not in valid ranges: " + std::to_string(dataCount));
        }
    }
    for (const uint8_t value : buffer)
        context.writeCodeword(randomize255State(value, context.CodewordCount() + 1));
}

} // namespace Barvik::Datamatrix::Encoder
