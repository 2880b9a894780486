/*
 * Encodes one step of ASCII encodation and moves the context past what it used: a digit pair
 * packed into one codeword, a latch to the encodation the look-ahead prefers, or a single
 * character.
 */
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/Encoder.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

namespace Barvik::Datamatrix::Encoder {

namespace {

int encodeASCIIDigits(int digit1, int digit2)
{
    if (!HighLevelEncoder::isDigit(digit1) || !HighLevelEncoder::isDigit(digit2))
        throw ArgumentException("not digits: " + std::string{static_cast<char>(digit1), static_cast<char>(digit2)});
    // Packs the pair as 130 plus its two-digit value, so "42" gives 172, and every pair lands in
    // 130 to 229.
    return (digit1 - '0') * 10 + (digit2 - '0') + 130;
}

} // namespace

void ASCIIEncoder::encode(EncoderContext& context) const
{
    const ByteArray& msg = context.Message();
    // Two digits in one codeword.
    if (HighLevelEncoder::determineConsecutiveDigitCount(msg, context.pos) >= 2) {
        context.writeCodeword(encodeASCIIDigits(msg[static_cast<size_t>(context.pos)],
                                                msg[static_cast<size_t>(context.pos) + 1]));
        context.pos += 2;
        return;
    }
    // A latch uses up no character: the position stays where it is, so the signalled encoder
    // starts on this same character.
    const int newMode = HighLevelEncoder::lookAheadTest(msg, context.pos, EncodingMode());
    if (newMode != EncodingMode()) {
        context.writeCodeword(HighLevelEncoder::latchTo(newMode));
        context.signalEncoderChange(newMode);
        return;
    }
    const int c = context.CurrentChar();
    if (HighLevelEncoder::isExtendedASCII(c)) {
        context.writeCodeword(HighLevelEncoder::UPPER_SHIFT);
        // After the upper shift the value is c - 127, so 200 gives 73; below that, c + 1 turns 'A'
        // (65) into 66.
        context.writeCodeword(c - 128 + 1);
    } else {
        context.writeCodeword(c + 1);
    }
    ++context.pos;
}

} // namespace Barvik::Datamatrix::Encoder
