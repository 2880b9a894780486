/*
 * Encodes characters in ANSI X12 mode. Each character becomes one value from 0 to 39, and each
 * full triplet of values is written and followed by a look-ahead that may hand control back to
 * ASCII. At the end, any values of an unfinished triplet are rewound so that their characters are
 * encoded again in ASCII.
 */
#include "barvik/datamatrix/encoder/Encoder.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

namespace Barvik::Datamatrix::Encoder {

void X12Encoder::encode(EncoderContext& context) const
{
    std::string buffer;
    while (context.HasMoreCharacters()) {
        const int c = context.CurrentChar();
        ++context.pos;
        encodeChar(c, buffer);
        if (buffer.size() % 3 == 0) {
            writeNextTriplet(context, buffer);
            const int newMode = HighLevelEncoder::lookAheadTest(context.Message(), context.pos, EncodingMode());
            if (newMode != EncodingMode()) {
                // Return to ASCII, which latches to the next encodation.
                context.signalEncoderChange(ASCII);
                break;
            }
        }
    }
    handleEOD(context, buffer);
}

// CR, '*', '>' and space take 0-3, digits 4-13 and capitals 14-39: '7' gives 55 - 48 + 4 = 11 and
// 'C' gives 67 - 65 + 14 = 16. Any other character throws.
int X12Encoder::encodeChar(int c, std::string& sb) const
{
    if (c == '\r')
        sb.push_back('\0');
    else if (c == '*')
        sb.push_back('\1');
    else if (c == '>')
        sb.push_back('\2');
    else if (c == ' ')
        sb.push_back('\3');
    else if (c >= '0' && c <= '9')
        sb.push_back(static_cast<char>(c - 48 + 4));
    else if (c >= 'A' && c <= 'Z')
        sb.push_back(static_cast<char>(c - 65 + 14));
    else
        HighLevelEncoder::illegalCharacter(c);
    return 1;
}

void X12Encoder::handleEOD(EncoderContext& context, std::string& buffer) const
{
    context.updateSymbolInfo();
    const int available = context.getSymbolInfo().dataCapacity - context.CodewordCount();
    // Values left over from an unfinished triplet are encoded again in ASCII.
    const int count = static_cast<int>(buffer.size());
    context.pos -= count;
    if (count == 2) {
        context.writeCodeword(HighLevelEncoder::X12_UNLATCH);
        context.signalEncoderChange(ASCII);
    } else if (count == 1) {
        // A single codeword left in the symbol takes the character in ASCII without an unlatch.
        if (available != 1)
            context.writeCodeword(HighLevelEncoder::X12_UNLATCH);
        context.signalEncoderChange(ASCII);
    } else if (context.HasMoreCharacters()) {
        context.writeCodeword(HighLevelEncoder::X12_UNLATCH);
        context.signalEncoderChange(ASCII);
    }
}

} // namespace Barvik::Datamatrix::Encoder
