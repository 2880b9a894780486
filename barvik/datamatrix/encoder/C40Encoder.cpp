#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/encoder/Encoder.h"
#include "barvik/datamatrix/encoder/HighLevelEncoder.h"

#include <vector>

namespace Barvik::Datamatrix::Encoder {

void C40Encoder::encode(EncoderContext& context) const
{
    // The values buffered so far, and how many of them each buffered character took, so that
    // backing off removes exactly the last character's values.
    std::string buffer;
    std::vector<int> charSizes;
    int available = 0;
    const auto measure = [&] {
        const int unwritten = static_cast<int>(buffer.size() / 3) * 2;
        const int curCodewordCount = context.CodewordCount() + unwritten;
        context.updateSymbolInfo(curCodewordCount);
        available = context.getSymbolInfo().dataCapacity - curCodewordCount;
    };
    const auto backtrackOneCharacter = [&] {
        buffer.resize(buffer.size() - static_cast<size_t>(charSizes.back()));
        charSizes.pop_back();
        --context.pos;
        context.resetSymbolInfo();
        measure();
    };

    while (context.HasMoreCharacters()) {
        const int c = context.CurrentChar();
        ++context.pos;
        charSizes.push_back(encodeChar(c, buffer));
        measure();

        if (!context.HasMoreCharacters()) {
            // Avoid a lone value in the last pair of codewords where it cannot be finished.
            if (buffer.size() % 3 == 2 && available != 2)
                backtrackOneCharacter();
            // A lone last value is only left for ASCII when the character fits the one codeword
            // left; a character beyond ASCII needs two. A buffer of length 3k + 1 is never
            // empty, so this never steps before the segment.
            while (buffer.size() % 3 == 1
                   && (charSizes.back() > 3 || available != 1
                       || HighLevelEncoder::isExtendedASCII(context.Message()[static_cast<size_t>(context.pos) - 1])))
                backtrackOneCharacter();
            break;
        }

        if (buffer.size() % 3 == 0) {
            const int newMode = HighLevelEncoder::lookAheadTest(context.Message(), context.pos, EncodingMode());
            if (newMode != EncodingMode()) {
                // Return to ASCII at the end of the segment; it latches to the next encodation.
                context.signalEncoderChange(ASCII);
                break;
            }
        }
    }
    handleEOD(context, buffer);
}

void C40Encoder::writeNextTriplet(EncoderContext& context, std::string& buffer)
{
    const int c1 = static_cast<uint8_t>(buffer[0]);
    const int c2 = static_cast<uint8_t>(buffer[1]);
    const int c3 = static_cast<uint8_t>(buffer[2]);
    const int v = 1600 * c1 + 40 * c2 + c3 + 1;
    context.writeCodeword(v / 256);
    context.writeCodeword(v % 256);
    buffer.erase(0, 3);
}

void C40Encoder::handleEOD(EncoderContext& context, std::string& buffer) const
{
    const int unwritten = static_cast<int>(buffer.size() / 3) * 2;
    const int rest = static_cast<int>(buffer.size() % 3);
    const int curCodewordCount = context.CodewordCount() + unwritten;
    context.updateSymbolInfo(curCodewordCount);
    const int available = context.getSymbolInfo().dataCapacity - curCodewordCount;

    if (rest == 2) {
        buffer.push_back('\0'); // Shift 1 as padding
        while (buffer.size() >= 3)
            writeNextTriplet(context, buffer);
        if (context.HasMoreCharacters())
            context.writeCodeword(HighLevelEncoder::C40_UNLATCH);
    } else if (available == 1 && rest == 1) {
        while (buffer.size() >= 3)
            writeNextTriplet(context, buffer);
        if (context.HasMoreCharacters())
            context.writeCodeword(HighLevelEncoder::C40_UNLATCH);
        // The last character goes into the last codeword as ASCII.
        --context.pos;
    } else if (rest == 0) {
        while (buffer.size() >= 3)
            writeNextTriplet(context, buffer);
        if (available > 0 || context.HasMoreCharacters())
            context.writeCodeword(HighLevelEncoder::C40_UNLATCH);
    } else {
        throw InvalidOperationException("Unexpected case. Please report!");
    }
    context.signalEncoderChange(ASCII);
}

int C40Encoder::encodeChar(int c, std::string& sb) const
{
    if (c >= 'A' && c <= 'Z') {
        sb.push_back(static_cast<char>(c - 65 + 14));
        return 1;
    }
    if (c >= 'a' && c <= 'z') {
        sb.push_back('\2'); // Shift 3 Set
        sb.push_back(static_cast<char>(c - 96));
        return 2;
    }
    return encodeSharedChar(c, sb);
}

int TextEncoder::encodeChar(int c, std::string& sb) const
{
    if (c >= 'a' && c <= 'z') {
        sb.push_back(static_cast<char>(c - 97 + 14));
        return 1;
    }
    if (c >= 'A' && c <= 'Z') {
        sb.push_back('\2'); // Shift 3 Set
        sb.push_back(static_cast<char>(c - 65 + 1));
        return 2;
    }
    return encodeSharedChar(c, sb);
}

int C40Encoder::encodeSharedChar(int c, std::string& sb) const
{
    if (c == ' ') {
        sb.push_back('\3');
        return 1;
    }
    if (c >= '0' && c <= '9') {
        sb.push_back(static_cast<char>(c - 48 + 4));
        return 1;
    }
    if (c < ' ') {
        sb.push_back('\0'); // Shift 1 Set
        sb.push_back(static_cast<char>(c));
        return 2;
    }
    if (c <= '/') {
        sb.push_back('\1'); // Shift 2 Set
        sb.push_back(static_cast<char>(c - 33));
        return 2;
    }
    if (c <= '@') {
        sb.push_back('\1');
        sb.push_back(static_cast<char>(c - 58 + 15));
        return 2;
    }
    if (c >= '[' && c <= '_') {
        sb.push_back('\1');
        sb.push_back(static_cast<char>(c - 91 + 22));
        return 2;
    }
    if (c <= 127) {
        sb.push_back('\2'); // Shift 3 Set: the grave accent and 123-127
        sb.push_back(static_cast<char>(c - 96));
        return 2;
    }
    sb.push_back('\1'); // Shift 2, Upper Shift
    sb.push_back(static_cast<char>(30));
    return 2 + encodeChar(c - 128, sb);
}

} // namespace Barvik::Datamatrix::Encoder
