/*
 * Turns text into a Code 128 module sequence using only code sets B and C. encode(contents) checks
 * the length (1 to 80 code points) and the characters (space to tilde, plus the four FNC escapes).
 * It then takes the start, data, switch and check values from symbolValues, sums their pattern
 * widths from the reader's table to size the output, and appends each pattern and then the stop
 * pattern. The hint-taking encode stores CODE128_FORCE_CODESET_B in a member first, because
 * encode(contents) reads it from there.
 */
#include "barvik/oned/Code128Writer.h"

#include "barvik/core/WriterException.h"
#include "barvik/oned/Code128Reader.h"

namespace Barvik::OneD {
namespace {

constexpr size_t MAX_LENGTH = 80;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Whether `length` digits follow at `start`; FNC1 escapes among them pass and do not count.
bool isDigits(const std::u32string& value, size_t start, size_t length)
{
    // Each FNC1 escape moves `end` one further, so it is skipped without counting. Example:
    // "12ñ34" with start 0 and length 4 ends at 5 and passes. The final `end <= size` test rejects
    // a run the string cuts short: "123" with length 4 gives 4 > 3, false.
    size_t end = start + length;
    for (size_t i = start; i < end && i < value.size(); ++i) {
        const char32_t c = value[i];
        if (!isDigit(c)) {
            if (c != Code128Writer::ESCAPE_FNC_1)
                return false;
            ++end;
        }
    }
    return end <= value.size();
}

} // namespace

Common::BitMatrix Code128Writer::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                        const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::CODE_128, "CODE_128");
    // encode(contents) has no hints parameter, so the flag must be stored before delegating. A
    // direct call to encode(contents) uses whatever value was stored last, false by default.
    forceCodesetB_ = EncodeHintLookup::get(hints, EncodeHintType::CODE128_FORCE_CODESET_B, false);
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> Code128Writer::encode(std::string_view contents)
{
    // The limit counts code points, not UTF-8 bytes.
    const auto points = codePoints(contents);
    const size_t length = points.size();
    if (length < 1 || length > MAX_LENGTH)
        throw WriterException("Contents length should be between 1 and 80 characters, but got " +
                              std::to_string(length));
    for (const char32_t c : points) {
        if (c < U' ' || c > U'~') {
            switch (c) {
            case ESCAPE_FNC_1:
            case ESCAPE_FNC_2:
            case ESCAPE_FNC_3:
            case ESCAPE_FNC_4:
                break;
            default:
                throw WriterException("Bad character in input: " + toUtf8(c));
            }
        }
    }

    const auto values = symbolValues(points, forceCodesetB_);
    int codeWidth = 0;
    for (const int value : values)
        for (const int w : Code128Reader::CODE_PATTERNS[static_cast<size_t>(value)])
            codeWidth += w;
    for (const int w : Code128Reader::CODE_PATTERNS[CODE_STOP])
        codeWidth += w;

    std::vector<bool> result(static_cast<size_t>(codeWidth));
    int pos = 0;
    for (const int value : values)
        pos += appendPattern(result, pos, Code128Reader::CODE_PATTERNS[static_cast<size_t>(value)].span(), true);
    appendPattern(result, pos, Code128Reader::CODE_PATTERNS[CODE_STOP].span(), true);
    return result;
}

std::vector<int> Code128Writer::symbolValues(const std::u32string& contents, bool forceCodesetB)
{
    const size_t length = contents.size();
    std::vector<int> values;
    int codeSet = 0; // none yet
    size_t position = 0;
    int checkSum = 0;
    int checkWeight = 1;

    while (position < length) {
        // Four digits to start or switch to code set C (two to stay there). An FNC1 escape among
        // them passes; a digit pair must not be split by one, or C could not encode it.
        const size_t requiredDigitCount = codeSet == CODE_CODE_C ? 2 : 4;
        // Whenever code set C reaches the default branch below, this holds or an FNC1 sits at
        // `position`. So the two digits that branch reads both exist.
        const bool pairAhead = position + 1 < length && isDigit(contents[position]) && isDigit(contents[position + 1]);
        // Example: "a1234" is in B at position 1. Four digits follow and a pair is ahead, so this
        // switches to C and then encodes 12 and 34.
        const bool useC = !forceCodesetB && isDigits(contents, position, requiredDigitCount) &&
                          (pairAhead || contents[position] == ESCAPE_FNC_1);
        const int newCodeSet = useC ? CODE_CODE_C : CODE_CODE_B;

        int patternIndex;
        if (newCodeSet == codeSet) {
            switch (contents[position]) {
            case ESCAPE_FNC_1: patternIndex = CODE_FNC_1; break;
            case ESCAPE_FNC_2: patternIndex = CODE_FNC_2; break;
            case ESCAPE_FNC_3: patternIndex = CODE_FNC_3; break;
            case ESCAPE_FNC_4: patternIndex = CODE_FNC_4_B; break;
            default:
                if (codeSet == CODE_CODE_B) {
                    // Code set B values are the code point minus 32, e.g. 'A' (65) gives 33.
                    patternIndex = static_cast<int>(contents[position]) - ' ';
                } else {
                    // Two digits form one value, "42" giving 42. The extra increment consumes the
                    // second digit.
                    patternIndex = static_cast<int>(contents[position] - U'0') * 10 +
                                   static_cast<int>(contents[position + 1] - U'0');
                    ++position;
                }
            }
            ++position;
        } else {
            // The first value is a start code and later ones are the set's switch code (99 or
            // 100). `position` does not advance, so the same character is encoded on the next
            // pass.
            patternIndex = codeSet == 0 ? (newCodeSet == CODE_CODE_B ? CODE_START_B : CODE_START_C) : newCodeSet;
            codeSet = newCodeSet;
        }

        values.push_back(patternIndex);
        // Example "AB": start B 104 with weight 1, 'A' 33 with weight 1, 'B' 34 with weight 2. The
        // sum is 205, and 205 % 103 = 102.
        checkSum += patternIndex * checkWeight;
        // The start character and the first data character both weigh 1.
        if (position != 0)
            ++checkWeight;
    }
    // The check character ends the list; encode appends the stop pattern itself.
    values.push_back(checkSum % 103);
    return values;
}

} // namespace Barvik::OneD
