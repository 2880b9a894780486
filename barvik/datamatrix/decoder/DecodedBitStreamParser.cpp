/*
 * Decodes the corrected data codewords into text. decode starts in ASCII, and each latch codeword
 * hands the shared BitSource to a segment decoder for C40, Text, ANSI X12, EDIFACT or Base 256.
 * That decoder reads until its unlatch or the end of the stream, and then control always returns
 * to ASCII. All decoders append to one TextBuilder. ASCII also builds a trailer for macro headers,
 * which is appended last, and Base 256 collects its raw bytes as byte segments. The pad codeword
 * 129 ends decoding.
 */
#include "barvik/datamatrix/decoder/DecodedBitStreamParser.h"

#include "barvik/common/BitSource.h"
#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/EciTextBuilder.h"
#include "barvik/common/TextCodec.h"

#include <array>
#include <string>
#include <vector>

namespace Barvik::Datamatrix::Internal {

namespace {

using Mode = DecodedBitStreamParser::Mode;

// Indexed by a decoded value 0..39. Values 0..2 are shift codes, handled before any lookup, so the
// '*' entries are never read.
constexpr std::array<char, 40> C40_BASIC_SET_CHARS{
    '*', '*', '*', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F',
    'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};
// Shift 2 values 0..26 only; 27 (FNC1) and 30 (upper shift) are handled in code.
constexpr std::array<char, 27> C40_SHIFT2_SET_CHARS{'!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.',
                                                    '/', ':', ';', '<', '=', '>', '?', '@', '[', '\\', ']', '^', '_'};
constexpr std::array<char, 40> TEXT_BASIC_SET_CHARS{
    '*', '*', '*', ' ', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f',
    'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z'};
constexpr std::array<char, 32> TEXT_SHIFT3_SET_CHARS{'`', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
                                                     'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T', 'U',
                                                     'V', 'W', 'X', 'Y', 'Z', '{', '|', '}', '~', 127};

// ASCII control codes used in the macro header and trailer.
constexpr int GS = 29;
constexpr int RS = 30;
constexpr int EOT = 4;

// Collects the decoded characters. Without an ECI (or under ISO-8859-1) a character code n is
// U+n; under another character-set ECI the byte values are decoded in that set.
class TextBuilder {
public:
    // Codes above 0xFF are appended as Unicode characters; smaller ones as bytes, which are read
    // in the set selected by the current ECI.
    void append(uint32_t code)
    {
        if (code > 0xFF)
            text_.appendCharacter(code);
        else
            text_.appendByte(static_cast<uint8_t>(code));
    }
    void append(std::string_view ascii) { text_.appendBytes(ascii); }
    /// False for an ECI that names no known character set.
    bool selectEci(int value)
    {
        const Common::CharacterSetECI* eci = Common::CharacterSetECI::getCharacterSetECIByValue(value);
        if (eci == nullptr || !Common::isKnownCharset(eci->EncodingName()))
            return false;
        // ECI 3 resets to the default set, which is why no ECI and ISO-8859-1 give the same text.
        text_.setCharacterSet(value == 3 ? std::string_view() : eci->EncodingName());
        return true;
    }
    std::string take() { return text_.finish(); }

private:
    Common::EciTextBuilder text_;
};

// Reads one 8-bit codeword; -1 when none is left.
int readCodeword(Common::BitSource& bits)
{
    return bits.available() >= 8 ? static_cast<int>(bits.readBits(8)) : -1;
}

// The ECI number that follows ECI codeword 241 in one to three codewords; -1 when cut short.
int readEciValue(Common::BitSource& bits)
{
    // One codeword c1 of 1..127 gives c1 - 1, so 4 gives ECI 3. With c1 in 128..191 two codewords
    // are used: 130 and 5 give 2 * 254 + 127 + 4 = 639.
    const int c1 = readCodeword(bits);
    if (c1 < 0)
        return -1;
    if (c1 <= 127)
        return c1 - 1;
    const int c2 = readCodeword(bits);
    if (c2 < 0)
        return -1;
    if (c1 <= 191)
        return (c1 - 128) * 254 + 127 + c2 - 1;
    const int c3 = readCodeword(bits);
    if (c3 < 0)
        return -1;
    // Three codewords, used when c1 is 192 or more.
    return (c1 - 192) * 64516 + 16383 + (c2 - 1) * 254 + c3 - 1;
}

bool decodeAsciiSegment(Common::BitSource& bits, TextBuilder& result, std::string& resultTrailer, Mode& mode)
{
    bool upperShift = false;
    mode = Mode::ASCII_ENCODE;
    while (bits.available() >= 8) {
        int oneByte = static_cast<int>(bits.readBits(8));
        if (oneByte == 0)
            return false;
        if (oneByte <= 128) {
            // The upper shift lasts for this one character, since upperShift is local and the
            // function returns right after. Example: 235 then 66 appends 66 + 128 - 1 = 193.
            if (upperShift)
                oneByte += 128;
            result.append(static_cast<uint32_t>(oneByte - 1));
            return true;
        }
        if (oneByte == 129) {
            mode = Mode::PAD_ENCODE;
            return true;
        }
        // 130..229 encode the digit pairs 00..99; 135 gives value 5 and appends "05".
        if (oneByte <= 229) {
            const int value = oneByte - 130;
            if (value < 10)
                result.append('0');
            result.append(std::to_string(value));
            continue;
        }
        switch (oneByte) {
        case 230: mode = Mode::C40_ENCODE; return true;
        case 231: mode = Mode::BASE256_ENCODE; return true;
        case 232: result.append(GS); break;
        case 233: // structured append
        case 234: // reader programming
            break;
        case 235: upperShift = true; break;
        case 236:
        case 237:
            result.append("[)>");
            result.append(RS);
            result.append(oneByte == 236 ? "05" : "06");
            result.append(GS);
            // Inserting at the front places this macro's RS EOT first in the trailer, which is
            // appended only after all other text.
            resultTrailer.insert(0, std::string{static_cast<char>(RS), static_cast<char>(EOT)});
            break;
        case 238: mode = Mode::ANSIX12_ENCODE; return true;
        case 239: mode = Mode::TEXT_ENCODE; return true;
        case 240: mode = Mode::EDIFACT_ENCODE; return true;
        case 241: {
            // The designator must be consumed (read as data it would become characters), and the
            // bytes that follow are in its character set.
            const int eci = readEciValue(bits);
            if (eci < 0 || !result.selectEci(eci))
                return false;
            break;
        }
        case 254:
            // The unlatch is only legal as the last codeword after a C40/Text/X12 segment that
            // ended on a codeword pair.
            if (bits.available() != 0)
                return false;
            break;
        default: return false;
        }
    }
    return true;
}

// Three values in two codewords.
std::array<int, 3> parseTwoBytes(int firstByte, int secondByte)
{
    // Two codewords hold a value that is split into three base-40 digits. Example: 91 and 11 give
    // 91 * 256 + 11 - 1 = 23306, so temp = 14, rest = 906, and the digits are 14, 22 and 26. In
    // C40 these decode to "AIM".
    const int fullBitValue = (firstByte << 8) + secondByte - 1;
    const int temp = fullBitValue / 1600;
    const int rest = fullBitValue - temp * 1600;
    return {temp, rest / 40, rest - (rest / 40) * 40};
}

// The common loop of C40, Text and ANSI X12: pairs of codewords until the unlatch or the last
// single codeword (which is ASCII). `onValue` returns false for a value outside the set.
template <typename OnValue>
bool decodeTriples(Common::BitSource& bits, OnValue onValue)
{
    // Exactly one codeword left means that codeword is ASCII, so it is left in the stream for
    // decodeAsciiSegment. The unlatch 254 is consumed here.
    do {
        if (bits.available() == 8)
            return true;
        if (bits.available() < 8)
            return true;
        const int firstByte = static_cast<int>(bits.readBits(8));
        if (firstByte == 254)
            return true;
        if (bits.available() < 8)
            return false; // a pair cut short
        const auto values = parseTwoBytes(firstByte, static_cast<int>(bits.readBits(8)));
        for (int value : values)
            if (!onValue(value))
                return false;
    } while (bits.available() > 0);
    return true;
}

// C40 (`textMode` false) and Text (true) differ only in the basic and shift 3 sets.
bool decodeC40OrTextSegment(Common::BitSource& bits, TextBuilder& result, bool textMode)
{
    // shift 0 is the basic set; shift 1..3 is set by values 0..2 and applies to the next value
    // only. upperShift adds 128 to the next appended character, then clears.
    int shift = 0;
    bool upperShift = false;
    const auto appendChar = [&](int code) {
        if (upperShift) {
            code += 128;
            upperShift = false;
        }
        result.append(static_cast<uint32_t>(code));
    };
    return decodeTriples(bits, [&](int value) {
        switch (shift) {
        case 0:
            if (value < 3) {
                shift = value + 1;
            } else if (value < 40) {
                appendChar(textMode ? TEXT_BASIC_SET_CHARS[static_cast<size_t>(value)]
                                    : C40_BASIC_SET_CHARS[static_cast<size_t>(value)]);
            } else {
                return false;
            }
            return true;
        case 1:
            // In shift 1 the value itself is appended as the character code.
            appendChar(value);
            break;
        case 2:
            if (value < 27)
                appendChar(C40_SHIFT2_SET_CHARS[static_cast<size_t>(value)]);
            else if (value == 27)
                result.append(GS); // FNC1
            else if (value == 30)
                upperShift = true;
            else
                return false;
            break;
        default:
            // C40 shift 3 maps value v to code v + 96, so 1 gives 'a'.
            if (!textMode)
                appendChar(value + 96);
            else if (value < 32)
                appendChar(TEXT_SHIFT3_SET_CHARS[static_cast<size_t>(value)]);
            else
                return false;
            break;
        }
        shift = 0;
        return true;
    });
}

bool decodeAnsiX12Segment(Common::BitSource& bits, TextBuilder& result)
{
    return decodeTriples(bits, [&](int value) {
        // Values 4..13 map to '0'..'9' (4 + 44 = 48) and values 14..39 map to 'A'..'Z' (14 + 51 =
        // 65).
        if (value == 0)
            result.append('\r');
        else if (value == 1)
            result.append('*');
        else if (value == 2)
            result.append('>');
        else if (value == 3)
            result.append(' ');
        else if (value < 14)
            result.append(static_cast<uint32_t>(value + 44));
        else if (value < 40)
            result.append(static_cast<uint32_t>(value + 51));
        else
            return false;
        return true;
    });
}

// Three codewords hold four 6-bit values. A value with bit 0x20 clear gets 0x40 added, so 1
// becomes 'A' (0x41), while 0x21 stays '!'.
void decodeEdifactSegment(Common::BitSource& bits, TextBuilder& result)
{
    do {
        // Three codewords or fewer left: they are ASCII.
        if (bits.available() <= 16)
            return;
        for (int i = 0; i < 4; ++i) {
            int edifactValue = static_cast<int>(bits.readBits(6));
            if (edifactValue == 0x1F) { // unlatch, then realign to the next codeword
                // bitsLeft is 8 when the reader is already on a codeword boundary, and then
                // nothing is skipped.
                const int bitsLeft = 8 - bits.BitOffset();
                if (bitsLeft != 8 && bits.available() >= bitsLeft)
                    bits.readBits(bitsLeft);
                return;
            }
            if ((edifactValue & 0x20) == 0)
                edifactValue |= 0x40;
            result.append(static_cast<uint32_t>(edifactValue));
        }
    } while (bits.available() > 0);
}

bool decodeBase256Segment(Common::BitSource& bits, TextBuilder& result, ByteSegments& byteSegments)
{
    // The masking depends on each codeword's 1-based position in the whole stream, not in the
    // segment, so counting starts after the bytes already read.
    int codewordPosition = 1 + bits.ByteOffset();
    const auto next = [&]() {
        return DecodedBitStreamParser::unrandomize255State(static_cast<int>(bits.readBits(8)), codewordPosition++);
    };
    if (bits.available() < 8)
        return false;
    const int d1 = next();
    int count;
    // A length of 0 means the rest of the stream; 1..249 is the length itself; 250..255 take a
    // second codeword, so 251 followed by 10 gives 250 * 2 + 10 = 510.
    if (d1 == 0) {
        count = bits.available() / 8;
    } else if (d1 < 250) {
        count = d1;
    } else {
        if (bits.available() < 8)
            return false;
        count = 250 * (d1 - 249) + next();
    }
    if (count < 0 || count * 8 > bits.available())
        return false;

    ByteArray bytes(static_cast<size_t>(count));
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(next());
        result.append(byte);
    }
    byteSegments.push_back(std::move(bytes));
    return true;
}

} // namespace

// Example: at position 1 the mask is (149 % 255) + 1 = 150, so codeword 160 gives 10 and codeword
// 100 gives -50 + 256 = 206.
int DecodedBitStreamParser::unrandomize255State(int randomizedBase256Codeword, int base256CodewordPosition)
{
    const int pseudoRandomNumber = ((149 * base256CodewordPosition) % 255) + 1;
    const int tempVariable = randomizedBase256Codeword - pseudoRandomNumber;
    return tempVariable >= 0 ? tempVariable : tempVariable + 256;
}

std::optional<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const uint8_t> bytes)
{
    Common::BitSource bits(bytes);
    TextBuilder result;
    std::string resultTrailer;
    ByteSegments byteSegments;
    Mode mode = Mode::ASCII_ENCODE;
    // Runs until pad or until no bits are left. A non-ASCII segment decoder returns at its unlatch
    // or the end, so mode always goes back to ASCII after it.
    do {
        if (mode == Mode::ASCII_ENCODE) {
            if (!decodeAsciiSegment(bits, result, resultTrailer, mode))
                return std::nullopt;
        } else {
            bool ok = true;
            switch (mode) {
            case Mode::C40_ENCODE: ok = decodeC40OrTextSegment(bits, result, false); break;
            case Mode::TEXT_ENCODE: ok = decodeC40OrTextSegment(bits, result, true); break;
            case Mode::ANSIX12_ENCODE: ok = decodeAnsiX12Segment(bits, result); break;
            case Mode::EDIFACT_ENCODE: decodeEdifactSegment(bits, result); break;
            case Mode::BASE256_ENCODE: ok = decodeBase256Segment(bits, result, byteSegments); break;
            default: ok = false; break;
            }
            if (!ok)
                return std::nullopt;
            mode = Mode::ASCII_ENCODE;
        }
    } while (mode != Mode::PAD_ENCODE && bits.available() > 0);

    for (char c : resultTrailer)
        result.append(static_cast<uint8_t>(c));
    // The byte segments are only set when Base 256 data was found; the raw bytes are the whole
    // input.
    std::optional<ByteSegments> segments;
    if (!byteSegments.empty())
        segments = std::move(byteSegments);
    return Common::DecoderResult(ByteArray(bytes.begin(), bytes.end()), result.take(), std::move(segments),
                                 std::nullopt);
}

} // namespace Barvik::Datamatrix::Internal
