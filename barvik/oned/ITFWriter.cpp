/*
 * Encodes an even-length digit string as ITF modules: after the checks, each digit pair
 * interleaves the reader's five-element patterns, bars from the first digit and spaces from the
 * second, between the start and end guards.
 */
#include "barvik/oned/ITFWriter.h"

#include "barvik/core/WriterException.h"
#include "barvik/oned/ITFReader.h"

namespace Barvik::OneD {

Common::BitMatrix ITFWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                    const EncodeHints* hints)
{
    // Any other format is rejected before the base writer runs.
    checkFormat(format, BarcodeFormat::ITF, "ITF");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> ITFWriter::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    const size_t length = points.size();
    if (length % 2 != 0)
        throw WriterException("The lenght of the input should be even");
    if (length > 80)
        throw WriterException("Requested contents should be less than 80 digits long, but got " +
                              std::to_string(length));
    for (const char32_t c : points)
        if (c < U'0' || c > U'9')
            throw WriterException("Requested contents should only contain digits, but got '" + toUtf8(c) + "'");

    // The guards take 4 + 5 = 9 modules and each digit 2 x 3 + 3 = 9, so four digits need 9 + 36 =
    // 45.
    std::vector<bool> result(9 + 9 * length);
    int pos = appendPattern(result, 0, START_PATTERN, true);
    for (size_t i = 0; i < length; i += 2) {
        // The first digit of a pair in the bars, the second in the spaces.
        const auto& bars = ITFReader::PATTERNS[points[i] - U'0'];
        const auto& spaces = ITFReader::PATTERNS[points[i + 1] - U'0'];
        std::array<int, 10> encoding{};
        for (size_t j = 0; j < 5; ++j) {
            encoding[2 * j] = bars[j];
            encoding[2 * j + 1] = spaces[j];
        }
        pos += appendPattern(result, pos, encoding, true);
    }
    // The end guard is the last pattern, so its width is not added to pos.
    appendPattern(result, pos, END_PATTERN, true);
    return result;
}

} // namespace Barvik::OneD
