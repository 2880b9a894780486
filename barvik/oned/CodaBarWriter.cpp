/*
 * Turns Codabar text into module colours, bar first. The first and last characters must both come
 * from one start/stop set, and ends in the T N * E set are mapped to A-D. Each element takes one
 * module, or two when wide, with one narrow space between characters. A first pass checks the
 * inner characters and counts modules, so the second pass can fill a vector of exactly that size.
 */
#include "barvik/oned/CodaBarWriter.h"

#include "barvik/core/WriterException.h"
#include "barvik/oned/CodaBarReader.h"

#include <algorithm>

namespace Barvik::OneD {
namespace {

bool contains(const std::array<char, 4>& chars, char32_t c)
{
    // The c < 0x80 test stops a code point from matching through its low byte alone once it is
    // cast to char.
    return std::find(chars.begin(), chars.end(), static_cast<char>(c)) != chars.end() && c < 0x80;
}

// Only ASCII letters are folded, so t, n, e and a-d match their upper-case forms.
char32_t toUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 0x20 : c; }

std::string joined(const std::array<char, 4>& chars)
{
    std::string text;
    for (const char c : chars) {
        if (!text.empty())
            text += ", ";
        text += c;
    }
    return text;
}

} // namespace

Common::BitMatrix CodaBarWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                        const EncodeHints* hints)
{
    // Any format is accepted: the format argument is not checked.
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> CodaBarWriter::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    // Fewer than two code points cannot hold both a start and a stop character.
    if (points.size() < 2)
        throw WriterException("Codabar should start/end with start/stop symbols");
    const char32_t firstChar = toUpper(points.front());
    const char32_t lastChar = toUpper(points.back());
    const bool startsNormal = contains(START_END_CHARS, firstChar);
    const bool endsNormal = contains(START_END_CHARS, lastChar);
    const bool startsAlt = contains(ALT_START_END_CHARS, firstChar);
    const bool endsAlt = contains(ALT_START_END_CHARS, lastChar);
    // Mixed ends, such as A with E, are rejected even though each end would pass on its own.
    if (!(startsNormal && endsNormal) && !(startsAlt && endsAlt))
        throw WriterException("Codabar should start/end with " + joined(START_END_CHARS) + ", or start/end with " +
                              joined(ALT_START_END_CHARS));

    // Start and stop take 10 modules each, plus one narrow space between characters.
    int resultLength = 20;
    // Inner characters are checked without case folding, so any letter here throws. Example: "A1B"
    // gives 20 + 9 + 2 separators = 31 modules.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const char32_t c = points[i];
        if ((c >= U'0' && c <= U'9') || c == U'-' || c == U'$')
            resultLength += 9;
        else if (contains(CHARS_WHICH_ARE_TEN_LENGTH_EACH_AFTER_DECODED, c))
            resultLength += 10;
        else
            throw WriterException("Cannot encode : '" + toUtf8(c) + "'");
    }
    resultLength += static_cast<int>(points.size()) - 1;

    std::vector<bool> result(static_cast<size_t>(resultLength));
    int position = 0;
    for (size_t index = 0; index < points.size(); ++index) {
        char32_t c = toUpper(points[index]);
        if (index == 0 || index == points.size() - 1) {
            // The alternative start/stop characters.
            switch (c) {
            case U'T': c = U'A'; break;
            case U'N': c = U'B'; break;
            case U'*': c = U'C'; break;
            case U'E': c = U'D'; break;
            default: break;
            }
        }
        // find always succeeds here: the ends are A-D by now, and the first pass checked every
        // inner character.
        const size_t found = CodaBarReader::ALPHABET.find(static_cast<char>(c));
        const int code = CodaBarReader::CHARACTER_ENCODINGS[found];
        bool color = true;
        for (int bit = 6; bit >= 0; --bit) {
            // A 1 bit is a wide element of two modules.
            const int width = (code >> bit) & 1 ? 2 : 1;
            for (int j = 0; j < width; ++j)
                result[static_cast<size_t>(position++)] = color;
            color = !color;
        }
        // No space follows the stop character, which matches the size - 1 separators counted
        // above.
        if (index < points.size() - 1)
            result[static_cast<size_t>(position++)] = false;
    }
    return result;
}

} // namespace Barvik::OneD
