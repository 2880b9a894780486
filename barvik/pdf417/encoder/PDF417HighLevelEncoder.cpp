/*
 * Turns a UTF-8 message into PDF417 data codewords: an optional ECI designator, then text, byte or
 * numeric compaction. The compaction is either forced for the whole message or chosen run by run.
 * In the automatic path, runs of at least 13 digits go to numeric, and runs of at least 5 text
 * characters, or a text tail, go to text. Anything else goes to bytes converted through the chosen
 * character set. The mode and text submode carry across runs so that a latch is written only on a
 * change, and encodeText returns its final submode for the next text run.
 */
#include "barvik/pdf417/encoder/PDF417HighLevelEncoder.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/TextCodec.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace Barvik::PDF417::Internal::PDF417HighLevelEncoder {

namespace {

enum class Mode { TEXT, BYTE, NUMERIC };
enum class Submode { ALPHA, LOWER, MIXED, PUNCTUATION };

constexpr int LATCH_TO_TEXT = 900;
constexpr int LATCH_TO_BYTE_PADDED = 901;
constexpr int LATCH_TO_NUMERIC = 902;
constexpr int SHIFT_TO_BYTE = 913;
constexpr int LATCH_TO_BYTE = 924;
constexpr int ECI_USER_DEFINED = 925;
constexpr int ECI_GENERAL_PURPOSE = 926;
constexpr int ECI_CHARSET = 927;

// A run of this many digits goes into numeric compaction.
constexpr int MIN_NUMERIC_RUN = 13;
// A run of this many text characters ends a byte run.
constexpr int MIN_TEXT_RUN = 5;
// Digits per numeric group: 15 codewords.
constexpr size_t DIGITS_PER_NUMERIC_GROUP = 44;

// Mixed and punctuation submode values by character; 0 where a value is a latch or unused.
constexpr std::array<char, 30> TEXT_MIXED_RAW{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '&', '\r', '\t', ',', ':',
                                              '#', '-', '.', '$', '/', '+', '%', '*', '=', '^', 0,   ' ', 0,   0,   0};
// Entries 11 to 14 (CR, tab, comma, colon) match the mixed table, so those characters count as
// both mixed and punctuation.
constexpr std::array<char, 30> TEXT_PUNCTUATION_RAW{';', '<', '>', '@', '[', '\\', ']', '_', '`', '~',
                                                    '!', '\r', '\t', ',', ':', '\n', '-', '.', '$', '/',
                                                    '"', '|', '*', '(', ')', '?', '{', '}', '\'', 0};

constexpr std::array<int, 128> reverseTable(const std::array<char, 30>& raw)
{
    // Characters absent from the raw table, and its 0 entries, map to -1; '&' at index 10 of the
    // mixed table gives MIXED['&'] = 10.
    std::array<int, 128> table{};
    table.fill(-1);
    for (size_t i = 0; i < raw.size(); ++i)
        if (raw[i] > 0)
            table[static_cast<size_t>(raw[i])] = static_cast<int>(i);
    return table;
}

constexpr std::array<int, 128> MIXED = reverseTable(TEXT_MIXED_RAW);
constexpr std::array<int, 128> PUNCTUATION = reverseTable(TEXT_PUNCTUATION_RAW);

bool isDigit(char32_t ch) { return ch >= '0' && ch <= '9'; }
bool isAlphaUpper(char32_t ch) { return ch == ' ' || (ch >= 'A' && ch <= 'Z'); }
bool isAlphaLower(char32_t ch) { return ch == ' ' || (ch >= 'a' && ch <= 'z'); }
// The ch < 128 test keeps the table lookup in range for any code point.
bool isMixed(char32_t ch) { return ch < 128 && MIXED[ch] != -1; }
bool isPunctuation(char32_t ch) { return ch < 128 && PUNCTUATION[ch] != -1; }
// Tab, LF, CR and printable ASCII; digits count as text too.
bool isText(char32_t ch) { return ch == '\t' || ch == '\n' || ch == '\r' || (ch >= 32 && ch <= 126); }

[[noreturn]] void nonEncodable(char32_t ch)
{
    std::string character;
    Common::appendUtf8(character, static_cast<uint32_t>(ch));
    throw WriterException("Non-encodable character detected: " + character + " (Unicode: " +
                          std::to_string(static_cast<uint32_t>(ch)) + ")");
}

std::u32string toCodePoints(std::string_view utf8)
{
    std::u32string result;
    if (!Common::utf8ToCodePoints(utf8, result))
        throw ArgumentException("Contents are not valid UTF-8");
    return result;
}

// The bytes of characters [start, start + count) in the character set, each character converted
// on its own so that an unmappable one is named.
std::vector<uint8_t> toBytes(const std::u32string& msg, size_t start, size_t count, std::string_view encoding)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(count);
    for (size_t i = start; i < start + count; ++i) {
        std::string character;
        Common::appendUtf8(character, static_cast<uint32_t>(msg[i]));
        const std::optional<std::vector<uint8_t>> encoded = Common::encodeText(character, encoding);
        // An empty or missing result means the character has no byte form in this set.
        if (!encoded || encoded->empty())
            nonEncodable(msg[i]);
        bytes.insert(bytes.end(), encoded->begin(), encoded->end());
    }
    return bytes;
}

Submode encodeText(const std::u32string& msg, size_t startpos, size_t count, std::vector<int>& sb,
                   Submode initialSubmode)
{
    // tmp collects values 0 to 29, characters and switches alike, which are later packed two per
    // codeword.
    std::vector<int> tmp;
    tmp.reserve(count);
    Submode submode = initialSubmode;
    size_t idx = 0;
    // A latch changes the submode and continues without advancing idx, so the same character is
    // handled again in the new submode; the shifts (as, ps) leave the submode unchanged.
    while (idx < count) {
        const char32_t ch = msg[startpos + idx];
        switch (submode) {
        case Submode::ALPHA:
            if (isAlphaUpper(ch)) {
                // Upper-case letters map to 0 to 25 and space to 26; LOWER does the same from 'a'.
                tmp.push_back(ch == ' ' ? 26 : static_cast<int>(ch - 65));
            } else if (isAlphaLower(ch)) {
                submode = Submode::LOWER;
                tmp.push_back(27); // ll
                continue;
            } else if (isMixed(ch)) {
                submode = Submode::MIXED;
                tmp.push_back(28); // ml
                continue;
            } else {
                tmp.push_back(29); // ps
                tmp.push_back(PUNCTUATION[ch]);
            }
            break;
        case Submode::LOWER:
            if (isAlphaLower(ch)) {
                tmp.push_back(ch == ' ' ? 26 : static_cast<int>(ch - 97));
            } else if (isAlphaUpper(ch)) {
                tmp.push_back(27); // as
                tmp.push_back(static_cast<int>(ch - 65));
            } else if (isMixed(ch)) {
                submode = Submode::MIXED;
                tmp.push_back(28); // ml
                continue;
            } else {
                tmp.push_back(29); // ps
                tmp.push_back(PUNCTUATION[ch]);
            }
            break;
        case Submode::MIXED:
            if (isMixed(ch)) {
                tmp.push_back(MIXED[ch]);
            } else if (isAlphaUpper(ch)) {
                submode = Submode::ALPHA;
                tmp.push_back(28); // al
                continue;
            } else if (isAlphaLower(ch)) {
                submode = Submode::LOWER;
                tmp.push_back(27); // ll
                continue;
            } else {
                // Latches to punctuation only when the next character of this run is also
                // punctuation; a lone one is shifted.
                if (startpos + idx + 1 < startpos + count && isPunctuation(msg[startpos + idx + 1])) {
                    submode = Submode::PUNCTUATION;
                    tmp.push_back(25); // pl
                    continue;
                }
                tmp.push_back(29); // ps
                tmp.push_back(PUNCTUATION[ch]);
            }
            break;
        case Submode::PUNCTUATION:
            if (isPunctuation(ch)) {
                tmp.push_back(PUNCTUATION[ch]);
            } else {
                submode = Submode::ALPHA;
                tmp.push_back(29); // pal
                continue;
            }
            break;
        }
        ++idx;
    }
    int h = 0;
    // Even positions become the high half: tmp [0, 27, 1] for "Ab" gives 0 x 30 + 27 = 27, then 1
    // x 30 + 29 = 59 once padded.
    for (size_t i = 0; i < tmp.size(); ++i) {
        if (i % 2 != 0)
            sb.push_back(h * 30 + tmp[i]);
        else
            h = tmp[i];
    }
    if (tmp.size() % 2 != 0) {
        sb.push_back(h * 30 + 29);
        // The filler 29 latches from punctuation back to alpha.
        if (submode == Submode::PUNCTUATION)
            submode = Submode::ALPHA;
    }
    return submode;
}

void encodeBinary(std::span<const uint8_t> bytes, Mode startmode, std::vector<int>& sb)
{
    const size_t count = bytes.size();
    // A single byte from text mode uses the shift, which leaves text mode in force; otherwise 924
    // is used when the count is a multiple of 6 and 901 when not, so 0 bytes give 924 alone.
    if (count == 1 && startmode == Mode::TEXT)
        sb.push_back(SHIFT_TO_BYTE);
    else
        sb.push_back(count % 6 == 0 ? LATCH_TO_BYTE : LATCH_TO_BYTE_PADDED);
    // Bytes after the last full group of six become one codeword each: 7 bytes give 901, five
    // codewords and one byte.
    size_t idx = 0;
    // Encode sixpacks
    for (; count - idx >= 6; idx += 6) {
        uint64_t t = 0;
        for (size_t i = 0; i < 6; ++i)
            t = (t << 8) | bytes[idx + i];
        std::array<int, 5> chars{};
        for (int i = 4; i >= 0; --i) {
            chars[static_cast<size_t>(i)] = static_cast<int>(t % 900);
            t /= 900;
        }
        sb.insert(sb.end(), chars.begin(), chars.end());
    }
    // Encode rest (remaining n<5 bytes if any)
    for (; idx < count; ++idx)
        sb.push_back(bytes[idx]);
}

void encodeNumeric(const std::u32string& msg, size_t startpos, size_t count, std::vector<int>& sb)
{
    // Each group of up to 44 digits gets a leading 1 so that its leading zeros survive, and is
    // written as base-900 digits most significant first. For example, "123" becomes 1123 = 1 x 900
    // + 223, giving [1, 223]. A 45-digit value below 2 x 10^44 needs at most 15 codewords.
    for (size_t idx = 0; idx < count;) {
        const size_t len = std::min(DIGITS_PER_NUMERIC_GROUP, count - idx);
        std::string part = "1";
        for (size_t i = 0; i < len; ++i)
            part += static_cast<char>(msg[startpos + idx + i]);
        boost::multiprecision::cpp_int bigint(part);
        std::vector<int> digits;
        do {
            digits.push_back(static_cast<int>(bigint % 900));
            bigint /= 900;
        } while (bigint != 0);
        sb.insert(sb.end(), digits.rbegin(), digits.rend());
        idx += len;
    }
}

size_t determineConsecutiveDigitCount(const std::u32string& msg, size_t startpos)
{
    size_t idx = startpos;
    while (idx < msg.size() && isDigit(msg[idx]))
        ++idx;
    return idx - startpos;
}

size_t determineConsecutiveTextCount(const std::u32string& msg, size_t startpos)
{
    size_t idx = startpos;
    // Digits count as text unless 13 of them follow in a row; the count then stops where that run
    // begins. "AB" before 13 digits gives 2, "AB12X" gives 5, and any non-text character ends the
    // count.
    while (idx < msg.size()) {
        size_t numericCount = 0;
        while (numericCount < MIN_NUMERIC_RUN && idx < msg.size() && isDigit(msg[idx])) {
            ++numericCount;
            ++idx;
        }
        if (numericCount >= MIN_NUMERIC_RUN)
            return idx - startpos - numericCount;
        if (numericCount > 0)
            continue;
        if (!isText(msg[idx]))
            break;
        ++idx;
    }
    return idx - startpos;
}

size_t determineConsecutiveBinaryCount(const std::u32string& msg, size_t startpos)
{
    size_t idx = startpos;
    while (idx < msg.size()) {
        // Advances one character at a time and stops where 13 digits or 5 text characters begin,
        // so shorter digit and text runs stay inside the byte run.
        if (determineConsecutiveDigitCount(msg, idx) >= MIN_NUMERIC_RUN)
            return idx - startpos;
        size_t textCount = 0;
        while (textCount < MIN_TEXT_RUN && idx + textCount < msg.size() && isText(msg[idx + textCount]))
            ++textCount;
        if (textCount >= MIN_TEXT_RUN)
            return idx - startpos;
        ++idx;
    }
    return idx - startpos;
}

void encodingECI(int eci, std::vector<int>& sb)
{
    // Below 900 an ECI is written as 927 and the value. Below 810900 it is 926, value / 900 - 1
    // and value % 900, so 1000 gives 926, 0, 100. Below 811800 it is 925 and value - 810900.
    if (eci >= 0 && eci < 900) {
        sb.push_back(ECI_CHARSET);
        sb.push_back(eci);
    } else if (eci < 810900) {
        sb.push_back(ECI_GENERAL_PURPOSE);
        sb.push_back(eci / 900 - 1);
        sb.push_back(eci % 900);
    } else if (eci < 811800) {
        sb.push_back(ECI_USER_DEFINED);
        sb.push_back(eci - 810900);
    } else {
        throw WriterException("ECI number not in valid range from 0..811799, but was " + std::to_string(eci));
    }
}

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    // Case is folded for ASCII letters only, through toupper on unsigned char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

std::vector<int> encodeHighLevel(std::string_view utf8, Compaction compaction, std::string_view encoding,
                                 bool disableEci)
{
    if (!Common::isKnownCharset(encoding))
        throw ArgumentException("Unsupported character set: " + std::string(encoding));
    const std::u32string msg = toCodePoints(utf8);
    std::vector<int> sb;
    sb.reserve(msg.size());

    const bool defaultEncoding = equalsIgnoreCase(encoding, DEFAULT_ENCODING);
    const bool beyondAscii = std::any_of(msg.begin(), msg.end(), [](char32_t ch) { return ch > 127; });
    // Readers take bytes without a designator as ISO-8859-1: the default code page is announced
    // as soon as it carries a character beyond ASCII.
    if (!disableEci && (!defaultEncoding || beyondAscii)) {
        // A character set without an ECI number gets no designator.
        if (const auto* eci = Common::CharacterSetECI::getCharacterSetECIByName(encoding))
            encodingECI(eci->Value(), sb);
    }

    const size_t len = msg.size();
    switch (compaction) {
    case Compaction::TEXT:
        // All characters are checked before encoding; no latch comes first because text is the
        // starting mode.
        for (const char32_t ch : msg)
            if (!isText(ch))
                nonEncodable(ch);
        encodeText(msg, 0, len, sb, Submode::ALPHA);
        return sb;
    case Compaction::BYTE:
        // Forced byte compaction latches with 924 or 901 even for a single byte, since startmode
        // is BYTE.
        encodeBinary(toBytes(msg, 0, len, encoding), Mode::BYTE, sb);
        return sb;
    case Compaction::NUMERIC:
        for (const char32_t ch : msg)
            if (!isDigit(ch))
                nonEncodable(ch);
        // An empty message yields only this latch.
        sb.push_back(LATCH_TO_NUMERIC);
        encodeNumeric(msg, 0, len, sb);
        return sb;
    case Compaction::AUTO:
        break;
    }

    // Starting in text mode and alpha submode means a leading text run needs no latch.
    Mode encodingMode = Mode::TEXT;
    Submode textSubMode = Submode::ALPHA;
    size_t p = 0;
    while (p < len) {
        // A run of 13 or more digits from p goes to numeric whole, in groups of 44.
        const size_t n = determineConsecutiveDigitCount(msg, p);
        if (n >= MIN_NUMERIC_RUN) {
            sb.push_back(LATCH_TO_NUMERIC);
            encodingMode = Mode::NUMERIC;
            textSubMode = Submode::ALPHA; // Reset after latch
            encodeNumeric(msg, p, n, sb);
            p += n;
            continue;
        }
        const size_t t = determineConsecutiveTextCount(msg, p);
        // A short text that ends the message stays in text compaction too.
        if (t >= MIN_TEXT_RUN || n == len || (t > 0 && p + t == len)) {
            if (encodingMode != Mode::TEXT) {
                sb.push_back(LATCH_TO_TEXT);
                encodingMode = Mode::TEXT;
                textSubMode = Submode::ALPHA; // start with submode alpha after latch
            }
            textSubMode = encodeText(msg, p, t, sb, textSubMode);
            p += t;
            continue;
        }
        // At least one character goes to bytes, so p always advances.
        const size_t b = std::max<size_t>(1, determineConsecutiveBinaryCount(msg, p));
        const std::vector<uint8_t> bytes = toBytes(msg, p, b, encoding);
        // The test counts bytes, so a single character with a multi-byte form latches instead of
        // shifting; after a shift, the mode and submode stay as they were.
        if (bytes.size() == 1 && encodingMode == Mode::TEXT) {
            // Switch for one byte (instead of latch)
            encodeBinary(bytes, Mode::TEXT, sb);
        } else {
            // Mode latch performed by encodeBinary()
            encodeBinary(bytes, encodingMode, sb);
            encodingMode = Mode::BYTE;
            textSubMode = Submode::ALPHA; // Reset after latch
        }
        p += b;
    }
    return sb;
}

} // namespace Barvik::PDF417::Internal::PDF417HighLevelEncoder
