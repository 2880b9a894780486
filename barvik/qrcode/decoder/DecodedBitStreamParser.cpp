/*
 * Reads the data codewords as a bit stream of mode-tagged segments and appends each segment's text
 * to one UTF-8 string until a terminator or the end of the bits. The decode loop reads a four-bit
 * mode. It then either updates state that later segments use (the FNC1 flag, the structured-append
 * sequence and parity, the current ECI character set) or reads a character count and hands the
 * stream to that mode's reader. An ECI stays in force for every later byte segment, and FNC1
 * affects only the alphanumeric segments after it. Any reader that fails makes the whole decode
 * return nullopt.
 */
#include "barvik/qrcode/decoder/DecodedBitStreamParser.h"

#include "barvik/common/BitSource.h"
#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/StringUtils.h"
#include "barvik/common/TextCodec.h"
#include "barvik/qrcode/decoder/Mode.h"

#include <string>

namespace Barvik::QrCode::Internal::DecodedBitStreamParser {

namespace {

using Common::BitSource;

// Reads `numBits` bits, or nothing when the stream holds fewer: every header and segment reader
// checks this instead of letting the source throw.
std::optional<int> readBits(BitSource& bits, int numBits)
{
    // Checking the available bits first means the source is only asked for bits it holds.
    if (numBits < 1 || numBits > 32 || bits.available() < numBits)
        return std::nullopt;
    return static_cast<int>(bits.readBits(numBits));
}

// Appends `bytes` converted from `charsetName`; a character set unknown to the converter is read
// as UTF-8 instead.
void appendConverted(std::string& result, std::span<const uint8_t> bytes, std::string_view charsetName)
{
    // If neither conversion succeeds, nothing is appended, but the calling segment reader still
    // reports success.
    std::optional<std::string> text = Common::decodeBytes(bytes, charsetName);
    if (!text)
        text = Common::decodeBytes(bytes, Common::StringUtils::UTF8);
    if (text)
        result += *text;
}

bool decodeHanziSegment(BitSource& bits, std::string& result, int count)
{
    // Checking all 13-bit groups up front lets the loop below dereference each read without
    // testing it.
    if (count * 13 > bits.available())
        return false;
    ByteArray buffer;
    buffer.reserve(2 * static_cast<size_t>(count));
    for (; count > 0; --count) {
        // Worked example: 100 gives 100 / 0x60 = 1 and 100 % 0x60 = 4, so 0x0104; that is below
        // 0x0A00, so adding 0xA1A1 gives the bytes 0xA2 0xA5.
        const int twoBytes = *readBits(bits, 13);
        int assembledTwoBytes = ((twoBytes / 0x060) << 8) | (twoBytes % 0x060);
        // 0xA1A1..0xAAFE and 0xB0A1..0xFAFE.
        assembledTwoBytes += assembledTwoBytes < 0x00A00 ? 0x0A1A1 : 0x0A6A1;
        buffer.push_back(static_cast<uint8_t>((assembledTwoBytes >> 8) & 0xFF));
        buffer.push_back(static_cast<uint8_t>(assembledTwoBytes & 0xFF));
    }
    appendConverted(result, buffer, Common::StringUtils::GB2312);
    return true;
}

bool decodeKanjiSegment(BitSource& bits, std::string& result, int count)
{
    if (count * 13 > bits.available())
        return false;
    ByteArray buffer;
    buffer.reserve(2 * static_cast<size_t>(count));
    for (; count > 0; --count) {
        // Worked example: 200 gives 200 / 0xC0 = 1 and 200 % 0xC0 = 8, so 0x0108; that is below
        // 0x1F00, so adding 0x8140 gives the bytes 0x82 0x48.
        const int twoBytes = *readBits(bits, 13);
        int assembledTwoBytes = ((twoBytes / 0x0C0) << 8) | (twoBytes % 0x0C0);
        // 0x8140..0x9FFC and 0xE040..0xEBBF.
        assembledTwoBytes += assembledTwoBytes < 0x01F00 ? 0x08140 : 0x0C140;
        buffer.push_back(static_cast<uint8_t>(assembledTwoBytes >> 8));
        buffer.push_back(static_cast<uint8_t>(assembledTwoBytes & 0xFF));
    }
    appendConverted(result, buffer, Common::StringUtils::SHIFT_JIS);
    return true;
}

bool decodeByteSegment(BitSource& bits, std::string& result, int count,
                       const Common::CharacterSetECI* currentCharacterSetECI, ByteSegments& byteSegments,
                       const std::optional<std::string>& characterSet)
{
    // One check for all 8 * count bits lets every byte read below be dereferenced directly.
    if (8 * count > bits.available())
        return false;
    ByteArray readBytes(static_cast<size_t>(count));
    for (auto& byte : readBytes)
        byte = static_cast<uint8_t>(*readBits(bits, 8));
    // An ECI earlier in the stream takes priority. Without one, the encoding comes from
    // guessEncoding, which is given both the bytes and the caller's character set.
    const std::string encoding = currentCharacterSetECI != nullptr
                                     ? std::string(currentCharacterSetECI->EncodingName())
                                     : Common::StringUtils::guessEncoding(readBytes, characterSet);
    appendConverted(result, readBytes, encoding);
    // The raw bytes are kept as well as the converted text, one entry per byte segment, in stream
    // order.
    byteSegments.push_back(std::move(readBytes));
    return true;
}

std::optional<char> toAlphaNumericChar(int value)
{
    // Valid values are 0..44, the indices of ALPHANUMERIC_CHARS.
    if (value < 0 || value >= static_cast<int>(ALPHANUMERIC_CHARS.size()))
        return std::nullopt;
    return ALPHANUMERIC_CHARS[static_cast<size_t>(value)];
}

bool decodeAlphanumericSegment(BitSource& bits, std::string& result, int count, bool fc1InEffect)
{
    const size_t start = result.size();
    while (count > 1) {
        // A pair is stored as 45 * first + second, which is at most 2024. Eleven bits can hold up
        // to 2047, and 2025..2047 give a first index of 45, which is rejected.
        const std::optional<int> nextTwoCharsBits = readBits(bits, 11);
        if (!nextTwoCharsBits)
            return false;
        const auto first = toAlphaNumericChar(*nextTwoCharsBits / 45);
        const auto second = toAlphaNumericChar(*nextTwoCharsBits % 45);
        if (!first || !second)
            return false;
        result += *first;
        result += *second;
        count -= 2;
    }
    if (count == 1) {
        // Six bits can hold up to 63, and values 45..63 are rejected by toAlphaNumericChar.
        const std::optional<int> lastCharBits = readBits(bits, 6);
        if (!lastCharBits)
            return false;
        const auto last = toAlphaNumericChar(*lastCharBits);
        if (!last)
            return false;
        result += *last;
    }
    // Only the text added by this segment, from start onward, is rewritten. Example: "A%%B%"
    // becomes "A%B\x1D". After an erase the loop moves past the kept '%', so that percent sign is
    // not examined again.
    if (fc1InEffect) {
        // Under FNC1 "%" stands for the group separator and "%%" for a literal percent sign.
        for (size_t i = start; i < result.size(); ++i) {
            if (result[i] != '%')
                continue;
            if (i < result.size() - 1 && result[i + 1] == '%')
                result.erase(i + 1, 1);
            else
                result[i] = '\x1D';
        }
    }
    return true;
}

// Pads with leading zeros; for example, value 7 with three digits appends "007". It always returns
// true.
bool appendDigits(std::string& result, int value, int numDigits)
{
    std::string digits(static_cast<size_t>(numDigits), '0');
    for (int i = numDigits - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    result += digits;
    return true;
}

bool decodeNumericSegment(BitSource& bits, std::string& result, int count)
{
    // Groups of three digits in 10 bits, then a final pair in 7 bits or single digit in 4 bits.
    while (count >= 3) {
        const std::optional<int> threeDigitsBits = readBits(bits, 10);
        // Ten bits can hold up to 1023, so 1000..1023 are not valid three-digit groups. The same
        // rule applies below with 7 bits (limit 100) and 4 bits (limit 10).
        if (!threeDigitsBits || *threeDigitsBits >= 1000)
            return false;
        appendDigits(result, *threeDigitsBits, 3);
        count -= 3;
    }
    if (count == 2) {
        const std::optional<int> twoDigitsBits = readBits(bits, 7);
        if (!twoDigitsBits || *twoDigitsBits >= 100)
            return false;
        appendDigits(result, *twoDigitsBits, 2);
    } else if (count == 1) {
        const std::optional<int> digitBits = readBits(bits, 4);
        if (!digitBits || *digitBits >= 10)
            return false;
        appendDigits(result, *digitBits, 1);
    }
    // A count of 0 reads no bits and succeeds.
    return true;
}

// The ECI designator: 1, 2 or 3 bytes, told apart by the leading bits 0, 10 and 110.
std::optional<int> parseECIValue(BitSource& bits)
{
    // Worked example: a first byte of 0x81 starts with 10, so a second byte of 0x23 gives (0x01 <<
    // 8) | 0x23 = 291.
    const std::optional<int> firstByte = readBits(bits, 8);
    if (!firstByte)
        return std::nullopt;
    if ((*firstByte & 0x80) == 0)
        return *firstByte & 0x7F;
    if ((*firstByte & 0xC0) == 0x80) {
        const std::optional<int> secondByte = readBits(bits, 8);
        if (!secondByte)
            return std::nullopt;
        return ((*firstByte & 0x3F) << 8) | *secondByte;
    }
    if ((*firstByte & 0xE0) == 0xC0) {
        const std::optional<int> secondThirdBytes = readBits(bits, 16);
        if (!secondThirdBytes)
            return std::nullopt;
        return ((*firstByte & 0x1F) << 16) | *secondThirdBytes;
    }
    // Leading bits 111 are not a designator.
    return std::nullopt;
}

// Mode values 0x6, 0xA..0xC, 0xE and 0xF have no case below and give nullopt, which fails the
// whole decode.
std::optional<const Mode*> readMode(BitSource& bits)
{
    // Fewer than four bits left: the terminator may be omitted when the symbol is full.
    if (bits.available() < 4)
        return &Mode::TERMINATOR;
    // At least four bits remain here, so the read always yields a value.
    switch (*readBits(bits, 4)) {
    case 0x0: return &Mode::TERMINATOR;
    case 0x1: return &Mode::NUMERIC;
    case 0x2: return &Mode::ALPHANUMERIC;
    case 0x3: return &Mode::STRUCTURED_APPEND;
    case 0x4: return &Mode::BYTE;
    case 0x5: return &Mode::FNC1_FIRST_POSITION;
    case 0x7: return &Mode::ECI;
    case 0x8: return &Mode::KANJI;
    case 0x9: return &Mode::FNC1_SECOND_POSITION;
    case 0xD: return &Mode::HANZI;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<Common::DecoderResult> decode(std::span<const uint8_t> bytes, const Version& version,
                                            std::optional<ErrorCorrectionLevel> ecLevel, const std::optional<std::string>& characterSet)
{
    BitSource bits(bytes);
    std::string result;
    result.reserve(50);
    ByteSegments byteSegments;
    // These stay -1 unless a structured-append header is read; a second header overwrites the
    // first.
    int symbolSequence = -1;
    int parityData = -1;
    const Common::CharacterSetECI* currentCharacterSetECI = nullptr;
    bool fc1InEffect = false;

    while (true) {
        const std::optional<const Mode*> readModeResult = readMode(bits);
        if (!readModeResult)
            return std::nullopt;
        const Mode& mode = **readModeResult;
        if (mode == Mode::TERMINATOR)
            break;

        // FNC1 carries no bits of its own here, and the flag is never cleared for the rest of the
        // stream.
        if (mode == Mode::FNC1_FIRST_POSITION || mode == Mode::FNC1_SECOND_POSITION) {
            fc1InEffect = true;
        } else if (mode == Mode::STRUCTURED_APPEND) {
            // Checking 16 bits first lets both 8-bit reads be dereferenced.
            if (bits.available() < 16)
                return std::nullopt;
            symbolSequence = *readBits(bits, 8);
            parityData = *readBits(bits, 8);
        } else if (mode == Mode::ECI) {
            const std::optional<int> value = parseECIValue(bits);
            if (!value)
                return std::nullopt;
            // A later ECI replaces the earlier one for all following byte segments.
            currentCharacterSetECI = Common::CharacterSetECI::getCharacterSetECIByValue(*value);
            if (currentCharacterSetECI == nullptr)
                return std::nullopt;
        } else if (mode == Mode::HANZI) {
            // The subset and count are read for every subset, but only GB2312_SUBSET segments
            // reach the Hanzi reader.
            const std::optional<int> subset = readBits(bits, 4);
            const std::optional<int> countHanzi = readBits(bits, mode.getCharacterCountBits(version));
            if (!subset || !countHanzi)
                return std::nullopt;
            if (*subset == GB2312_SUBSET && !decodeHanziSegment(bits, result, *countHanzi))
                return std::nullopt;
        } else {
            // Segments with a character count.
            const std::optional<int> count = readBits(bits, mode.getCharacterCountBits(version));
            if (!count)
                return std::nullopt;
            // Only numeric, alphanumeric, byte and kanji modes reach this branch. Any mode
            // matching none of the four leaves decoded false and fails the decode.
            bool decoded = false;
            if (mode == Mode::NUMERIC)
                decoded = decodeNumericSegment(bits, result, *count);
            else if (mode == Mode::ALPHANUMERIC)
                decoded = decodeAlphanumericSegment(bits, result, *count, fc1InEffect);
            else if (mode == Mode::BYTE)
                decoded = decodeByteSegment(bits, result, *count, currentCharacterSetECI, byteSegments, characterSet);
            else if (mode == Mode::KANJI)
                decoded = decodeKanjiSegment(bits, result, *count);
            if (!decoded)
                return std::nullopt;
        }
    }

    // Line endings stay as encoded: CR LF in the symbol is CR LF in the text.
    std::optional<ByteSegments> segments;
    // With no byte segment the result holds no segment list at all, rather than an empty one.
    if (!byteSegments.empty())
        segments = std::move(byteSegments);
    std::optional<std::string> ecLevelName;
    if (ecLevel)
        ecLevelName = ecLevel->ToString();
    // The raw bytes are the whole input, including any padding after the terminator.
    return Common::DecoderResult(ByteArray(bytes.begin(), bytes.end()), std::move(result), std::move(segments),
                                 std::move(ecLevelName), symbolSequence, parityData);
}

} // namespace Barvik::QrCode::Internal::DecodedBitStreamParser
