/*
 * Decodes the data codewords of a PDF417 symbol into text and Macro PDF417 metadata. decode walks
 * the codewords after the length descriptor and dispatches on each mode codeword to
 * textCompaction, byteCompaction, numericCompaction or decodeMacroBlock. Each of these returns the
 * index of the first codeword it did not consume, stopping just before any codeword endsCompaction
 * accepts, so that decode dispatches on that codeword next. All output goes into one TextBuilder,
 * whose character set an ECI 927 can change mid-stream. Numeric groups and the macro segment index
 * both go through decodeBase900toBase10.
 */
#include "barvik/pdf417/decoder/DecodedBitStreamParser.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/EciTextBuilder.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"

#include <boost/multiprecision/cpp_int.hpp>

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace Barvik::PDF417::Internal::DecodedBitStreamParser {

namespace {

constexpr int TEXT_COMPACTION_MODE_LATCH = 900;
constexpr int BYTE_COMPACTION_MODE_LATCH = 901;
constexpr int NUMERIC_COMPACTION_MODE_LATCH = 902;
constexpr int MODE_SHIFT_TO_BYTE_COMPACTION_MODE = 913;
constexpr int MACRO_PDF417_TERMINATOR = 922;
constexpr int BEGIN_MACRO_PDF417_OPTIONAL_FIELD = 923;
constexpr int BYTE_COMPACTION_MODE_LATCH_6 = 924;
constexpr int ECI_USER_DEFINED = 925;
constexpr int ECI_GENERAL_PURPOSE = 926;
constexpr int ECI_CHARSET = 927;
constexpr int BEGIN_MACRO_PDF417_CONTROL_BLOCK = 928;
// Numeric compaction flushes its digits in groups of at most this many codewords.
constexpr int MAX_NUMERIC_CODEWORDS = 15;
constexpr int NUMBER_OF_SEQUENCE_CODEWORDS = 2;

// Text submode switch values. One number can mean different switches depending on the submode: 27
// is LL in alpha but AS in lower, and 29 is PS in alpha, lower and mixed but PAL in punct.
constexpr int PL = 25;
constexpr int LL = 27;
constexpr int AS = 27;
constexpr int ML = 28;
constexpr int AL = 28;
constexpr int PS = 29;
constexpr int PAL = 29;

constexpr std::string_view MIXED_CHARS = "0123456789&\r\t,:#-.$/+%*=^";
constexpr std::string_view PUNCT_CHARS = ";<>@[\\]_`~!\r\t,:\n-.$/\"|*()?{}'";


// The two shift modes last for one value only, after which priorToShiftMode is restored.
enum class Mode { ALPHA, LOWER, MIXED, PUNCT, ALPHA_SHIFT, PUNCT_SHIFT };

// Codewords that end a compaction run. ECI designators end it too, so that their values are
// never read as data.
bool endsCompaction(int code)
{
    switch (code) {
    case TEXT_COMPACTION_MODE_LATCH:
    case BYTE_COMPACTION_MODE_LATCH:
    case NUMERIC_COMPACTION_MODE_LATCH:
    case BYTE_COMPACTION_MODE_LATCH_6:
    case BEGIN_MACRO_PDF417_CONTROL_BLOCK:
    case BEGIN_MACRO_PDF417_OPTIONAL_FIELD:
    case MACRO_PDF417_TERMINATOR:
    case ECI_USER_DEFINED:
    case ECI_GENERAL_PURPOSE:
    case ECI_CHARSET:
        return true;
    default:
        return false;
    }
}

// Decoded text in the making: characters go straight in, bytes wait until the character set they
// are decoded with is known to be complete (without an ECI, ISO-8859-1: byte n is U+n).
class TextBuilder {
public:
    void appendChar(uint32_t code) { text_.appendCharacter(code); }
    void appendByte(int value)
    {
        // Codeword values from 256 to 899 can reach here through a 913 shift or a short 901 group;
        // they are added as a character code rather than cut down to a byte.
        if (value < 256)
            text_.appendByte(static_cast<uint8_t>(value));
        else
            text_.appendCharacter(static_cast<uint32_t>(value));
    }
    void appendDigits(std::string_view digits) { text_.appendText(digits); }
    void setCharset(std::string_view charset) { text_.setCharacterSet(charset); }
    std::string finish() { return text_.finish(); }

private:
    Common::EciTextBuilder text_;
};

// Reads the submode values built by textCompaction. byteCompactionData is kept the same length as
// textCompactionData, so index i holds the byte that belongs to a 913 at textCompactionData[i].
void decodeTextCompaction(std::span<const int> textCompactionData, std::span<const int> byteCompactionData,
                          TextBuilder& result)
{
    Mode subMode = Mode::ALPHA;
    Mode priorToShiftMode = Mode::ALPHA;
    for (size_t i = 0; i < textCompactionData.size(); ++i) {
        const int subModeCh = textCompactionData[i];
        // A shift applies to one value: the remembered submode is back before it is read.
        const Mode mode = subMode;
        if (mode == Mode::ALPHA_SHIFT || mode == Mode::PUNCT_SHIFT)
            subMode = priorToShiftMode;
        // A 900 inside the data is a marker, not a character; it resets the submode to alpha.
        if (subModeCh == TEXT_COMPACTION_MODE_LATCH) {
            subMode = Mode::ALPHA;
            continue;
        }
        if (subModeCh == MODE_SHIFT_TO_BYTE_COMPACTION_MODE) {
            result.appendByte(byteCompactionData[i]);
            continue;
        }
        std::optional<char> ch;
        switch (mode) {
        case Mode::ALPHA:
        case Mode::LOWER:
            if (subModeCh < 26)
                ch = static_cast<char>((mode == Mode::ALPHA ? 'A' : 'a') + subModeCh);
            else if (subModeCh == 26)
                ch = ' ';
            else if (subModeCh == (mode == Mode::LOWER ? AS : LL)) {
                if (mode == Mode::LOWER) {
                    // AS: one upper-case letter
                    priorToShiftMode = mode;
                    subMode = Mode::ALPHA_SHIFT;
                } else {
                    subMode = Mode::LOWER;
                }
            } else if (subModeCh == ML)
                subMode = Mode::MIXED;
            else if (subModeCh == PS) {
                priorToShiftMode = mode;
                subMode = Mode::PUNCT_SHIFT;
            }
            break;
        case Mode::MIXED:
            // Values 0..24 index MIXED_CHARS; the values 25..29 are a space or switches.
            if (subModeCh < PL)
                ch = MIXED_CHARS[static_cast<size_t>(subModeCh)];
            else if (subModeCh == PL)
                subMode = Mode::PUNCT;
            else if (subModeCh == 26)
                ch = ' ';
            else if (subModeCh == LL)
                subMode = Mode::LOWER;
            else if (subModeCh == AL)
                subMode = Mode::ALPHA;
            else if (subModeCh == PS) {
                priorToShiftMode = mode;
                subMode = Mode::PUNCT_SHIFT;
            }
            break;
        case Mode::PUNCT:
        case Mode::PUNCT_SHIFT:
            // In punct, and also during a one-value punct shift, PAL moves to alpha, which
            // overrides the mode restored at the top of the loop.
            if (subModeCh < PAL)
                ch = PUNCT_CHARS[static_cast<size_t>(subModeCh)];
            else if (subModeCh == PAL)
                subMode = Mode::ALPHA;
            break;
        case Mode::ALPHA_SHIFT:
            // In the upper-case shift, values 27..29 produce no character.
            if (subModeCh < 26)
                ch = static_cast<char>('A' + subModeCh);
            else if (subModeCh == 26)
                ch = ' ';
            break;
        }
        if (ch)
            result.appendChar(static_cast<unsigned char>(*ch));
    }
}

// Splits each data codeword into two base-30 values, the high one first (871 gives 29, 1), then
// decodes them. Returns the index of the first unused codeword. Codewords of 900 or more that are
// neither 900 nor 913 and do not end compaction are dropped.
int textCompaction(std::span<const int> codewords, int codeIndex, int dataLength, TextBuilder& result)
{
    // Two text values per codeword; a shifted byte sits beside its 913.
    std::vector<int> textCompactionData;
    std::vector<int> byteCompactionData;
    textCompactionData.reserve(static_cast<size_t>(2 * (dataLength - codeIndex)));
    byteCompactionData.reserve(textCompactionData.capacity());
    while (codeIndex < dataLength) {
        const int code = codewords[static_cast<size_t>(codeIndex++)];
        if (code < TEXT_COMPACTION_MODE_LATCH) {
            textCompactionData.push_back(code / 30);
            textCompactionData.push_back(code % 30);
            // Padding with zeros keeps the byte slots aligned with the text values.
            byteCompactionData.resize(textCompactionData.size());
        } else if (code == TEXT_COMPACTION_MODE_LATCH) {
            textCompactionData.push_back(TEXT_COMPACTION_MODE_LATCH);
            byteCompactionData.resize(textCompactionData.size());
        } else if (code == MODE_SHIFT_TO_BYTE_COMPACTION_MODE) {
            // A 913 with nothing after it ends the run; the 913 itself counts as consumed.
            if (codeIndex >= dataLength)
                break;
            textCompactionData.push_back(MODE_SHIFT_TO_BYTE_COMPACTION_MODE);
            byteCompactionData.push_back(codewords[static_cast<size_t>(codeIndex++)]);
        } else if (endsCompaction(code)) {
            // Steps back so that the caller sees the ending codeword.
            --codeIndex;
            break;
        }
    }
    decodeTextCompaction(textCompactionData, byteCompactionData, result);
    return codeIndex;
}

// Emits the low 48 bits of value, most significant byte first (shifts 40, 32, ..., 0).
void appendSixBytes(uint64_t value, TextBuilder& result)
{
    for (int shift = 40; shift >= 0; shift -= 8)
        result.appendByte(static_cast<int>((value >> shift) & 0xFF));
}

// nullopt: a 924 run whose codewords do not make whole groups of six bytes.
std::optional<int> byteCompaction(int mode, std::span<const int> codewords, int codeIndex, int dataLength,
                                  TextBuilder& result)
{
    uint64_t value = 0;
    int count = 0;
    bool end = false;
    if (mode == BYTE_COMPACTION_MODE_LATCH) {
        // Groups of five codewords carry six bytes; a trailing group of fewer carries one byte per
        // codeword.
        std::array<int, 6> group{};
        // If the first codeword ends compaction, the run is empty and the index is returned
        // unchanged.
        if (endsCompaction(codewords[static_cast<size_t>(codeIndex)]))
            return codeIndex;
        // The loop reads one codeword ahead into nextCode. Five grouped codewords become six bytes
        // only when the codeword after them does not end compaction; five followed by an ending
        // codeword go out as one byte each.
        int nextCode = codewords[static_cast<size_t>(codeIndex++)];
        while (codeIndex < dataLength && !end) {
            group[static_cast<size_t>(count++)] = nextCode;
            value = value * 900 + static_cast<uint64_t>(nextCode);
            nextCode = codewords[static_cast<size_t>(codeIndex++)];
            if (endsCompaction(nextCode)) {
                --codeIndex;
                end = true;
            } else if (count == 5) {
                appendSixBytes(value, result);
                count = 0;
                value = 0;
            }
        }
        // When the data ran out, the read-ahead codeword was never grouped, so it joins the
        // trailing bytes if it is a data codeword.
        if (codeIndex == dataLength && nextCode < TEXT_COMPACTION_MODE_LATCH)
            group[static_cast<size_t>(count++)] = nextCode;
        for (int i = 0; i < count; ++i)
            result.appendByte(group[static_cast<size_t>(i)]);
    } else {
        // In a 924 run, every five data codewords become six bytes, so ten data codewords give
        // twelve bytes. Codewords of 900 or more that do not end compaction are skipped.
        while (codeIndex < dataLength && !end) {
            const int code = codewords[static_cast<size_t>(codeIndex++)];
            if (code < TEXT_COMPACTION_MODE_LATCH) {
                ++count;
                value = value * 900 + static_cast<uint64_t>(code);
            } else if (endsCompaction(code)) {
                --codeIndex;
                end = true;
            }
            if (count == 5) {
                appendSixBytes(value, result);
                count = 0;
                value = 0;
            }
        }
        if (count != 0)
            return std::nullopt;
    }
    return codeIndex;
}

std::optional<int> numericCompaction(std::span<const int> codewords, int codeIndex, int dataLength,
                                     TextBuilder& result)
{
    std::array<int, MAX_NUMERIC_CODEWORDS> group{};
    int count = 0;
    bool end = false;
    while (codeIndex < dataLength && !end) {
        const int code = codewords[static_cast<size_t>(codeIndex++)];
        // The last data codeword is still grouped; it then ends the run so that the group is
        // flushed.
        if (codeIndex == dataLength)
            end = true;
        if (code < TEXT_COMPACTION_MODE_LATCH) {
            group[static_cast<size_t>(count++)] = code;
        } else if (code != NUMERIC_COMPACTION_MODE_LATCH && endsCompaction(code)) {
            --codeIndex;
            end = true;
        }
        // A group flushes at 15 codewords, at a 902 or at the end, and each group is decoded on
        // its own with its own leading 1 stripped. Example: the group {1, 624} is 1524, which
        // gives "524".
        if ((count == MAX_NUMERIC_CODEWORDS || code == NUMERIC_COMPACTION_MODE_LATCH || end) && count > 0) {
            const std::optional<std::string> digits =
                decodeBase900toBase10(std::span<const int>(group.data(), static_cast<size_t>(count)));
            if (!digits)
                return std::nullopt;
            result.appendDigits(*digits);
            count = 0;
        }
    }
    return codeIndex;
}

// Reads the block after a 928: two codewords of segment index, a text-compacted file id, then
// either a 923 with optional codewords up to a 922, or a bare 922. Either form of 922 marks the
// last segment.
std::optional<int> decodeMacroBlock(std::span<const int> codewords, int codeIndex, int dataLength,
                                    PDF417ResultMetadata& resultMetadata)
{
    if (codeIndex + NUMBER_OF_SEQUENCE_CODEWORDS > dataLength)
        return std::nullopt;
    const std::optional<std::string> segmentDigits =
        decodeBase900toBase10(codewords.subspan(static_cast<size_t>(codeIndex), NUMBER_OF_SEQUENCE_CODEWORDS));
    // Example: {1, 100} is 1000, which gives the digits "000" and index 0; {1, 0} is 900, which
    // lacks the leading 1 and fails.
    if (!segmentDigits || segmentDigits->empty())
        return std::nullopt;
    resultMetadata.setSegmentIndex(std::stoi(*segmentDigits));
    codeIndex += NUMBER_OF_SEQUENCE_CODEWORDS;

    TextBuilder fileId;
    // The file id stops at the first ending codeword, such as a 923 or 922, which is left for the
    // checks below.
    codeIndex = textCompaction(codewords, codeIndex, dataLength, fileId);
    resultMetadata.setFileId(fileId.finish());

    if (codeIndex < dataLength && codewords[static_cast<size_t>(codeIndex)] == BEGIN_MACRO_PDF417_OPTIONAL_FIELD) {
        ++codeIndex;
        std::vector<int> additionalOptionCodeWords;
        bool end = false;
        while (codeIndex < dataLength && !end) {
            const int code = codewords[static_cast<size_t>(codeIndex++)];
            if (code < TEXT_COMPACTION_MODE_LATCH) {
                additionalOptionCodeWords.push_back(code);
            } else if (code == MACRO_PDF417_TERMINATOR) {
                resultMetadata.setLastSegment(true);
                // The codeword after the terminator is skipped too.
                codeIndex = std::min(codeIndex + 1, dataLength);
                end = true;
            } else {
                // Any other codeword of 900 or more in the optional field makes the block
                // malformed.
                return std::nullopt;
            }
        }
        resultMetadata.setOptionalData(std::move(additionalOptionCodeWords));
    } else if (codeIndex < dataLength && codewords[static_cast<size_t>(codeIndex)] == MACRO_PDF417_TERMINATOR) {
        resultMetadata.setLastSegment(true);
        ++codeIndex;
    }
    return codeIndex;
}

} // namespace

// An arbitrary-precision integer holds the value, so a full numeric group cannot overflow. The
// first digit must be 1 and is dropped, which keeps any zeros after it.
std::optional<std::string> decodeBase900toBase10(std::span<const int> codewords)
{
    boost::multiprecision::cpp_int result = 0;
    for (const int codeword : codewords)
        result = result * 900 + codeword;
    std::string digits = result.str();
    if (digits.empty() || digits[0] != '1')
        return std::nullopt;
    return digits.substr(1);
}

std::optional<Common::DecoderResult> decode(std::span<const int> codewords, const std::string& ecLevel)
{
    // At least the descriptor and one more codeword are needed. The descriptor counts itself, so
    // it must lie between 1 and the span size; codewords past it are never read.
    if (codewords.size() < 2)
        return std::nullopt;
    const int dataLength = codewords[0];
    if (dataLength < 1 || static_cast<size_t>(dataLength) > codewords.size())
        return std::nullopt;

    TextBuilder result;
    auto resultMetadata = std::make_shared<PDF417ResultMetadata>();
    // Decoding starts after the length descriptor.
    int codeIndex = 1;
    while (codeIndex < dataLength) {
        const int code = codewords[static_cast<size_t>(codeIndex++)];
        std::optional<int> next;
        switch (code) {
        case TEXT_COMPACTION_MODE_LATCH:
            next = textCompaction(codewords, codeIndex, dataLength, result);
            break;
        case BYTE_COMPACTION_MODE_LATCH:
        case BYTE_COMPACTION_MODE_LATCH_6:
            // A byte latch as the last data codeword consumes nothing more.
            next = codeIndex < dataLength ? byteCompaction(code, codewords, codeIndex, dataLength, result) : codeIndex;
            break;
        case MODE_SHIFT_TO_BYTE_COMPACTION_MODE:
            if (codeIndex >= dataLength)
                return std::nullopt;
            // A single shifted byte outside text compaction.
            result.appendByte(codewords[static_cast<size_t>(codeIndex)]);
            next = codeIndex + 1;
            break;
        case NUMERIC_COMPACTION_MODE_LATCH:
            next = numericCompaction(codewords, codeIndex, dataLength, result);
            break;
        case BEGIN_MACRO_PDF417_CONTROL_BLOCK:
            next = decodeMacroBlock(codewords, codeIndex, dataLength, *resultMetadata);
            break;
        case BEGIN_MACRO_PDF417_OPTIONAL_FIELD:
        case MACRO_PDF417_TERMINATOR:
            // Only valid inside a control block.
            return std::nullopt;
        case ECI_CHARSET: {
            if (codeIndex >= dataLength)
                return std::nullopt;
            // A 927 names the character set in the next codeword. An unknown value fails the whole
            // decode; otherwise the bytes that follow are decoded with this set.
            const auto* eci = Common::CharacterSetECI::getCharacterSetECIByValue(codewords[static_cast<size_t>(codeIndex)]);
            if (eci == nullptr)
                return std::nullopt;
            result.setCharset(eci->EncodingName());
            next = codeIndex + 1;
            break;
        }
        // A general-purpose ECI takes two codewords and a user-defined ECI takes one; both are
        // skipped without effect.
        case ECI_GENERAL_PURPOSE:
            next = codeIndex + 2;
            break;
        case ECI_USER_DEFINED:
            next = codeIndex + 1;
            break;
        default:
            // A symbol begins in text compaction.
            next = textCompaction(codewords, codeIndex - 1, dataLength, result);
            break;
        }
        // A failed handler, or a resume index outside 0..dataLength, ends decoding.
        if (!next || *next < 0 || *next > dataLength)
            return std::nullopt;
        codeIndex = *next;
    }

    std::string text = result.finish();
    // A stream that yields no text fails, even if it carried a macro block.
    if (text.empty())
        return std::nullopt;
    Common::DecoderResult decoderResult(std::nullopt, std::move(text), std::nullopt, ecLevel);
    decoderResult.setOther(std::shared_ptr<const PDF417ResultMetadata>(std::move(resultMetadata)));
    return decoderResult;
}

} // namespace Barvik::PDF417::Internal::DecodedBitStreamParser
