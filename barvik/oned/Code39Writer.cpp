/*
 * Writes up to 80 Code 39 characters as narrow (1) and wide (2) module runs. It looks up each code
 * point in the reader's alphabet and patterns, adds up the exact width, then writes the start
 * asterisk, a one-module gap, each character followed by a gap, and the stop asterisk. Empty
 * contents give two asterisks with one gap.
 */
#include "barvik/oned/Code39Writer.h"

#include "barvik/core/WriterException.h"
#include "barvik/oned/Code39Reader.h"

#include <array>

namespace Barvik::OneD {
namespace {

constexpr int MAX_LENGTH = 80;

// The nine element widths (1 narrow, 2 wide) of a character pattern, bar first.
std::array<int, 9> toIntArray(int pattern)
{
    std::array<int, 9> widths{};
    for (size_t i = 0; i < 9; ++i)
        widths[i] = (pattern >> (8 - i)) & 1 ? 2 : 1;
    return widths;
}

} // namespace

Common::BitMatrix Code39Writer::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                       const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::CODE_39, "CODE_39");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> Code39Writer::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    const size_t length = points.size();
    if (length > MAX_LENGTH)
        throw WriterException("Requested contents should be less than 80 digits long, but got " +
                              std::to_string(length));

    std::vector<int> patterns;
    patterns.reserve(length);
    // Each asterisk is 12 modules: six narrow plus three wide. There is one gap after the start
    // and one after each character. For "A" the total is 24 + 1 + 1 + 12 = 38.
    int codeWidth = 24 + 1 + static_cast<int>(length); // two asterisks, the gaps between characters
    for (const char32_t c : points) {
        // Code points of 0x80 and above are rejected before the cast, which would otherwise
        // truncate them to some other ASCII character.
        const size_t index = c < 0x80 ? Code39Reader::ALPHABET_STRING.find(static_cast<char>(c)) : std::string_view::npos;
        if (index == std::string_view::npos)
            throw WriterException("Requested contents contains a not encodable character: '" + toUtf8(c) + "'");
        const int pattern = Code39Reader::CHARACTER_ENCODINGS[index];
        patterns.push_back(pattern);
        for (const int w : toIntArray(pattern))
            codeWidth += w;
    }

    std::vector<bool> result(static_cast<size_t>(codeWidth));
    constexpr std::array<int, 1> NARROW_WHITE{1};
    const auto asterisk = toIntArray(Code39Reader::ASTERISK_ENCODING);
    int pos = appendPattern(result, 0, asterisk, true);
    pos += appendPattern(result, pos, NARROW_WHITE, false);
    for (const int pattern : patterns) {
        pos += appendPattern(result, pos, toIntArray(pattern), true);
        pos += appendPattern(result, pos, NARROW_WHITE, false);
    }
    // No gap follows the stop asterisk, which matches the width counted above.
    appendPattern(result, pos, asterisk, true);
    return result;
}

} // namespace Barvik::OneD
