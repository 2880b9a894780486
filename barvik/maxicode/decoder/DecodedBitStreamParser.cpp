/*
 * Turns MaxiCode data codewords into text. decode checks the mode and the codeword range. For the
 * structured carrier modes 2 and 3, it reads the postal code, country and service class from fixed
 * bit positions with getBit and getInt. getMessage runs the code set state machine over the
 * message codewords, collecting 16-bit characters and ECI switches in a Message. The structured
 * fields are then inserted after the transport header, and toUtf8 converts the whole text through
 * the recorded character sets.
 */
#include "barvik/maxicode/decoder/DecodedBitStreamParser.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/TextCodec.h"
#include "barvik/common/Utf8.h"

#include <array>
#include <string_view>
#include <vector>

namespace Barvik::Maxicode::Internal {

namespace {

using P = DecodedBitStreamParser;
constexpr char16_t SHIFTA = P::SHIFTA, SHIFTB = P::SHIFTB, SHIFTC = P::SHIFTC, SHIFTD = P::SHIFTD,
                   SHIFTE = P::SHIFTE, TWOSHIFTA = P::TWOSHIFTA, THREESHIFTA = P::THREESHIFTA,
                   LATCHA = P::LATCHA, LATCHB = P::LATCHB, LOCK = P::LOCK, ECI = P::ECI, NS = P::NS,
                   PAD = P::PAD, FS = P::FS, GS = P::GS, RS = P::RS;

// Code sets A-E, indexed by codeword value.
constexpr std::array<std::array<char16_t, 64>, 5> SETS{{
    // set A
    {{10, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, ECI, FS, GS, RS, NS, 32, PAD, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, SHIFTB, SHIFTC, SHIFTD, SHIFTE, LATCHB}},
    // set B
    {{96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, ECI, FS, GS, RS, NS, 123, PAD, 125, 126, 127, 59, 60, 61, 62, 63, 91, 92, 93, 94, 95, 32, 44, 46, 47, 58, 64, 33, 124, PAD, TWOSHIFTA, THREESHIFTA, PAD, SHIFTA, SHIFTC, SHIFTD, SHIFTE, LATCHA}},
    // set C
    {{192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, ECI, FS, GS, RS, NS, 219, 220, 221, 222, 223, 170, 172, 177, 178, 179, 181, 185, 186, 188, 189, 190, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, LATCHA, 32, LOCK, SHIFTD, SHIFTE, LATCHB}},
    // set D
    {{224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241, 242, 243, 244, 245, 246, 247, 248, 249, 250, ECI, FS, GS, RS, NS, 251, 252, 253, 254, 255, 161, 168, 171, 175, 176, 180, 183, 184, 187, 191, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, LATCHA, 32, SHIFTC, LOCK, SHIFTE, LATCHB}},
    // set E
    {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, ECI, PAD, PAD, 27, NS, 28, 29, 30, 31, 159, 160, 162, 163, 164, 165, 166, 167, 169, 173, 174, 182, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, LATCHA, 32, SHIFTC, SHIFTD, LOCK, LATCHB}},
}};

// These are 1-based bit numbers, most significant first, in the order getInt reads them; every
// number in these tables lies in 1..60, within the first ten codewords.
constexpr std::array<int, 30> POSTCODE2_BITS{33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23,
                                             24, 13, 14, 15, 16, 17, 18, 7,  8,  9,  10, 11, 12, 1,  2};
constexpr std::array<int, 6> POSTCODE2_LENGTH_BITS{39, 40, 41, 42, 31, 32};
constexpr std::array<int, 10> COUNTRY_BITS{53, 54, 43, 44, 45, 46, 47, 48, 37, 38};
constexpr std::array<int, 10> SERVICE_CLASS_BITS{55, 56, 57, 58, 59, 60, 49, 50, 51, 52};
constexpr std::array<std::array<int, 6>, 6> POSTCODE3_BITS{{
    {39, 40, 41, 42, 31, 32},
    {33, 34, 35, 36, 25, 26},
    {27, 28, 29, 30, 19, 20},
    {21, 22, 23, 24, 13, 14},
    {15, 16, 17, 18, 7, 8},
    {9, 10, 11, 12, 1, 2},
}};

// The header that opens a message in the transport syntax, after which a structured carrier
// message places its postal code, country and service class.
constexpr std::u16string_view HEADER = u"[)>\u001E01\u001D";
constexpr size_t HEADER_WITH_FORMAT_LENGTH = 9;

// Text under construction: 16-bit characters as the code sets give them, plus where an ECI
// designator switched the character set of the bytes that follow.
struct Message {
    struct CharsetSwitch {
        size_t position;
        std::string_view encodingName;
    };
    std::u16string text;
    std::vector<CharsetSwitch> switches;

    // A switch at or after the insertion point moves right with the text, so the inserted
    // characters fall under the character set in force before that point.
    void insert(size_t position, std::u16string_view inserted)
    {
        text.insert(position, inserted);
        for (CharsetSwitch& charsetSwitch : switches) {
            if (charsetSwitch.position >= position)
                charsetSwitch.position += inserted.size();
        }
    }

    // Characters 0-255 are bytes of the current character set (ISO-8859-1 until an ECI says
    // otherwise); the special codes above stay as they are.
    std::string toUtf8() const
    {
        std::string utf8;
        std::string_view encodingName;
        size_t nextSwitch = 0;
        std::vector<uint8_t> run;
        const auto flushRun = [&] {
            if (run.empty())
                return;
            if (const auto decoded = Common::decodeBytes(run, encodingName))
                utf8 += *decoded;
            run.clear();
        };
        // The loop runs one step past the last character so that switches recorded at the very end
        // of the text are still processed.
        for (size_t i = 0; i <= text.size(); ++i) {
            while (nextSwitch < switches.size() && switches[nextSwitch].position == i) {
                flushRun();
                encodingName = switches[nextSwitch++].encodingName;
            }
            if (i == text.size())
                break;
            const char16_t c = text[i];
            // Before any ECI the name is empty, and characters are appended directly as code
            // points. After an ECI, byte values collect in a run that is decoded as a whole; a run
            // the codec cannot decode is dropped.
            if (!encodingName.empty() && c < 256) {
                run.push_back(static_cast<uint8_t>(c));
            } else {
                flushRun();
                Common::appendUtf8(utf8, c);
            }
        }
        flushRun();
        return utf8;
    }
};

// The ECI number after an ECI code: one to four codewords, the first one's leading ones telling
// how many follow (0xxxxx, 10xxxx +1, 110xxx +2, 1110xx +3). Advances `i` past them.
std::optional<int> readEciDesignator(std::span<const uint8_t> bytes, size_t& i, size_t end)
{
    if (i >= end)
        return std::nullopt;
    const int first = bytes[i++];
    int following = 0;
    int value = first;
    // For example, 34 (100010) announces one following codeword; with 5 after it, the value is
    // ((34 & 0x0F) << 6) | 5 = 133. A first codeword 1111xx, or a sequence cut off at end, gives
    // nullopt.
    if ((first & 0x20) == 0) {
        following = 0;
    } else if ((first & 0x10) == 0) {
        following = 1;
        value = first & 0x0F;
    } else if ((first & 0x08) == 0) {
        following = 2;
        value = first & 0x07;
    } else if ((first & 0x04) == 0) {
        following = 3;
        value = first & 0x03;
    } else {
        return std::nullopt;
    }
    for (; following > 0; --following) {
        if (i >= end)
            return std::nullopt;
        value = (value << 6) | bytes[i++];
    }
    return value;
}

std::optional<Message> getMessage(std::span<const uint8_t> bytes, size_t start, size_t length)
{
    Message message;
    // set is the code set in use and lastSet the one to return to. shift counts the characters
    // still to be read in a shifted set; -1 or lower means no return is pending, as after a latch
    // or a lock.
    int set = 0;
    int lastSet = 0;
    int shift = -1;
    const size_t end = start + length;
    for (size_t i = start; i < end; ++i) {
        const char16_t c = SETS[static_cast<size_t>(set)][bytes[i]];
        switch (c) {
        case LATCHA:
            set = 0;
            shift = -1;
            break;
        case LATCHB:
            set = 1;
            shift = -1;
            break;
        case SHIFTA:
        case SHIFTB:
        case SHIFTC:
        case SHIFTD:
        case SHIFTE:
            lastSet = set;
            // This relies on SHIFTA through SHIFTE being consecutive values, so that c - SHIFTA is
            // the index of sets A to E.
            set = c - SHIFTA;
            shift = 1;
            break;
        case TWOSHIFTA:
            lastSet = set;
            set = 0;
            shift = 2;
            break;
        case THREESHIFTA:
            lastSet = set;
            set = 0;
            shift = 3;
            break;
        // NS needs five codewords after it. At 6 bits each they form a 30-bit number, printed with
        // leading zeros to at least nine digits: codewords 0, 0, 0, 0, 42 give 000000042.
        case NS: {
            // Nine digits packed in the next five codewords.
            if (i + 5 >= end)
                return std::nullopt;
            const int value = (bytes[i + 1] << 24) + (bytes[i + 2] << 18) + (bytes[i + 3] << 12) +
                              (bytes[i + 4] << 6) + bytes[i + 5];
            i += 5;
            std::string digits = std::to_string(value);
            if (digits.size() < 9)
                digits.insert(0, 9 - digits.size(), '0');
            message.text.append(digits.begin(), digits.end());
            break;
        }
        // Drops the pending return, so a shifted set (C, D or E) stays in use.
        case LOCK:
            shift = -1;
            break;
        case ECI: {
            // The bytes that follow are in the character set the designator names.
            size_t next = i + 1;
            const std::optional<int> designator = readEciDesignator(bytes, next, end);
            if (!designator)
                return std::nullopt;
            const Common::CharacterSetECI* charset = Common::CharacterSetECI::getCharacterSetECIByValue(*designator);
            if (charset == nullptr || !Common::isKnownCharset(charset->EncodingName()))
                return std::nullopt;
            message.switches.push_back({message.text.size(), charset->EncodingName()});
            // Leaves i on the last designator codeword, since the loop's ++i steps past it.
            i = next - 1;
            break;
        }
        default:
            message.text.push_back(c);
            break;
        }
        // SHIFTB sets shift to 1, and the decrement here makes it 0. The next codeword is read in
        // set B, this test then finds 0 and restores lastSet. A count of 2 or 3 keeps set A for
        // that many characters in the same way.
        if (shift-- == 0)
            set = lastSet;
    }
    // Only trailing pads are removed; a pad inside the text stays as the PAD code.
    while (!message.text.empty() && message.text.back() == PAD)
        message.text.pop_back();
    return message;
}

// Never truncates: zeroPadded(42, 3) gives "042", and zeroPadded(1234, 3) gives "1234".
std::u16string zeroPadded(int value, size_t width)
{
    const std::string digits = std::to_string(value);
    std::u16string padded;
    if (digits.size() < width)
        padded.assign(width - digits.size(), u'0');
    padded.append(digits.begin(), digits.end());
    return padded;
}

} // namespace

// Bit numbers count from 1 across the codewords, six bits each with the highest first: bit 7 is
// bit 5 of codeword 1, its top bit.
int DecodedBitStreamParser::getBit(int bit, std::span<const uint8_t> bytes)
{
    const int b = bit - 1;
    return (bytes[static_cast<size_t>(b / 6)] >> (5 - b % 6)) & 1;
}

// Concatenates the listed bits, the first becoming the most significant.
int DecodedBitStreamParser::getInt(std::span<const uint8_t> bytes, std::span<const int> bits)
{
    int value = 0;
    for (const int bit : bits)
        value = (value << 1) | getBit(bit, bytes);
    return value;
}

int DecodedBitStreamParser::getPostCode2(std::span<const uint8_t> bytes)
{
    return getInt(bytes, POSTCODE2_BITS);
}

int DecodedBitStreamParser::getPostCode2Length(std::span<const uint8_t> bytes)
{
    return getInt(bytes, POSTCODE2_LENGTH_BITS);
}

std::u16string DecodedBitStreamParser::getPostCode3(std::span<const uint8_t> bytes)
{
    std::u16string postcode;
    // Each six-bit value is read as a character of code set A.
    for (const auto& bits : POSTCODE3_BITS)
        postcode.push_back(SETS[0][static_cast<size_t>(getInt(bytes, bits))]);
    return postcode;
}

int DecodedBitStreamParser::getCountry(std::span<const uint8_t> bytes)
{
    return getInt(bytes, COUNTRY_BITS);
}

int DecodedBitStreamParser::getServiceClass(std::span<const uint8_t> bytes)
{
    return getInt(bytes, SERVICE_CLASS_BITS);
}

std::optional<Common::DecoderResult> DecodedBitStreamParser::decode(std::span<const uint8_t> bytes, int mode)
{
    // Mode 5 carries 78 data codewords and the other modes 94. Every one must be below 64, because
    // getMessage uses each codeword as an index into SETS, whose sets have 64 entries.
    const size_t needed = mode == 5 ? 78 : 94;
    if (mode < 2 || mode > 6 || bytes.size() < needed)
        return std::nullopt;
    for (const uint8_t byte : bytes.first(needed)) {
        if (byte >= 64)
            return std::nullopt;
    }

    std::optional<Message> message;
    if (mode == 2 || mode == 3) {
        std::u16string postcode;
        if (mode == 2) {
            const int length = getPostCode2Length(bytes);
            // Six bits can state up to 63 digits; a length above ten is rejected.
            if (length > 10)
                return std::nullopt;
            postcode = zeroPadded(getPostCode2(bytes), static_cast<size_t>(length));
        } else {
            postcode = getPostCode3(bytes);
        }
        // The message text starts at codeword 10, after the 60 bits the structured fields occupy,
        // and runs 84 codewords to the end of codeword 93.
        message = getMessage(bytes, 10, 84);
        if (!message)
            return std::nullopt;
        std::u16string fields = postcode;
        fields += GS;
        fields += zeroPadded(getCountry(bytes), 3);
        fields += GS;
        fields += zeroPadded(getServiceClass(bytes), 3);
        fields += GS;
        // The header may be all there is (trailing pads removed), leaving no room for the two
        // format characters that usually follow it.
        const size_t position = message->text.starts_with(HEADER)
                                    ? std::min(HEADER_WITH_FORMAT_LENGTH, message->text.size())
                                    : 0;
        message->insert(position, fields);
    } else {
        // The other modes decode everything after codeword 0 as message text.
        message = getMessage(bytes, 1, needed - 1);
        if (!message)
            return std::nullopt;
    }
    // The raw bytes are the first needed codewords, and the mode number is reported as the error
    // correction level text.
    return Common::DecoderResult(ByteArray(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(needed)),
                                 message->toUtf8(), std::nullopt, std::to_string(mode));
}

} // namespace Barvik::Maxicode::Internal
