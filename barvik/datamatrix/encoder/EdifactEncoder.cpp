#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/Encoder.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

namespace Barvik::Datamatrix::Encoder {

namespace {

void encodeChar(int c, std::string& sb)
{
    if (c >= ' ' && c <= '?')
        sb.push_back(static_cast<char>(c));
    else if (c >= '@' && c <= '^')
        sb.push_back(static_cast<char>(c - 64));
    else
        HighLevelEncoder::illegalCharacter(c);
}

// Up to four 6-bit values packed into one to three codewords.
ByteArray encodeToCodewords(const std::string& sb)
{
    const size_t len = sb.size();
    if (len == 0)
        throw InvalidOperationException("StringBuilder must not be empty");
    const auto value = [&](size_t i) { return i < len ? static_cast<uint8_t>(sb[i]) : 0; };
    const int v = (value(0) << 18) + (value(1) << 12) + (value(2) << 6) + value(3);
    ByteArray result{static_cast<uint8_t>((v >> 16) & 255)};
    if (len >= 2)
        result.push_back(static_cast<uint8_t>((v >> 8) & 255));
    if (len >= 3)
        result.push_back(static_cast<uint8_t>(v & 255));
    return result;
}

void handleEOD(EncoderContext& context, std::string& buffer)
{
    const int count = static_cast<int>(buffer.size());
    if (count == 0)
        throw InvalidOperationException("StringBuilder must not be empty");
    if (count == 1) {
        // Only the unlatch: at the end of a message with at most two codewords left, the symbol
        // ends in EDIFACT without it.
        context.updateSymbolInfo();
        const int available = context.getSymbolInfo().dataCapacity - context.CodewordCount();
        if (!context.HasMoreCharacters() && available <= 2) {
            context.signalEncoderChange(ASCII);
            return;
        }
        // The unlatch goes here. Readers take a symbol's last two codewords as ASCII whatever the
        // mode, so one that ended two codewords on would skip the unlatch and read its codeword
        // as a character: keep three from here.
        context.requireDataCapacity(context.CodewordCount() + 3);
    }
    if (count > 4)
        throw InvalidOperationException("Count must not exceed 4");
    const int restChars = count - 1;
    const ByteArray encoded = encodeToCodewords(buffer);
    bool restInAscii = !context.HasMoreCharacters() && restChars <= 2;
    if (restChars <= 2) {
        context.updateSymbolInfo(context.CodewordCount() + restChars);
        const int available = context.getSymbolInfo().dataCapacity - context.CodewordCount();
        if (available >= 3) {
            restInAscii = false;
            context.updateSymbolInfo(context.CodewordCount() + static_cast<int>(encoded.size()));
        }
    }
    if (restInAscii) {
        context.resetSymbolInfo();
        context.pos -= restChars;
    } else {
        context.writeCodewords(encoded);
    }
    context.signalEncoderChange(ASCII);
}

} // namespace

void EdifactEncoder::encode(EncoderContext& context) const
{
    std::string buffer;
    while (context.HasMoreCharacters()) {
        encodeChar(context.CurrentChar(), buffer);
        ++context.pos;
        if (buffer.size() >= 4) {
            context.writeCodewords(encodeToCodewords(buffer.substr(0, 4)));
            buffer.erase(0, 4);
            const int newMode = HighLevelEncoder::lookAheadTest(context.Message(), context.pos, EncodingMode());
            if (newMode != EncodingMode()) {
                context.signalEncoderChange(ASCII);
                break;
            }
        }
    }
    buffer.push_back(31); // unlatch
    handleEOD(context, buffer);
}

} // namespace Barvik::Datamatrix::Encoder
