/*
 * Implements the writer steps shared by the one-dimensional symbologies. encode checks the
 * contents and size, reads the margin hint and asks the symbology for its module row, and
 * renderResult then scales that row into a matrix. appendPattern and the modulo-10 checksum help
 * symbologies build their rows, while codePoints, toUtf8 and checkFormat serve their input checks
 * and error messages.
 */
#include "barvik/oned/OneDimensionalCodeWriter.h"

#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <climits>

namespace Barvik::OneD {

Common::BitMatrix OneDimensionalCodeWriter::encode(std::string_view contents, BarcodeFormat /*format*/, int width,
                                                   int height, const EncodeHints* hints)
{
    if (contents.empty())
        throw ArgumentException("Found empty contents");
    if (width < 0 || height < 0)
        throw ArgumentException("Negative size is not allowed. Input: " + std::to_string(width) + "x" +
                                std::to_string(height));
    // A negative MARGIN hint is clamped to 0 here; renderResult clamps it again for direct
    // callers.
    const int sidesMargin = std::max(0, EncodeHintLookup::get(hints, EncodeHintType::MARGIN, DefaultMargin()));
    return renderResult(encode(contents), width, height, sidesMargin);
}

Common::BitMatrix OneDimensionalCodeWriter::renderResult(const std::vector<bool>& code, int width, int height,
                                                         int sidesMargin)
{
    const int64_t inputWidth = static_cast<int64_t>(code.size());
    // 64-bit sizes: a huge width or margin is rejected below rather than wrapping around.
    const int64_t fullWidth = inputWidth + std::max(0, sidesMargin);
    const int64_t outputWidth = std::max<int64_t>(width, fullWidth);
    const int64_t outputHeight = std::max<int64_t>(1, height);
    // fullWidth is zero only for an empty row with no margin, which would divide by zero below.
    if (fullWidth <= 0 || outputWidth > INT_MAX || outputWidth * outputHeight > Common::BitMatrix::MAX_BITS)
        throw ArgumentException("Requested dimensions are too large: " + std::to_string(outputWidth) + "x" +
                                std::to_string(outputHeight));

    // Each module becomes `multiple` pixels. For example, 95 modules with margin 10 into width 300
    // give fullWidth 105, multiple 2 and leftPadding (300 - 190) / 2 = 55, so the margin ends up
    // inside the centring padding.
    const int64_t multiple = outputWidth / fullWidth;
    const int64_t leftPadding = (outputWidth - inputWidth * multiple) / 2;

    Common::BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
    // Only bar runs are written, each by one setRegion call covering the full output height.
    for (int64_t x = 0; x < inputWidth;) {
        if (!code[static_cast<size_t>(x)]) {
            ++x;
            continue;
        }
        // Whole bars at once.
        const int64_t barStart = x;
        while (x < inputWidth && code[static_cast<size_t>(x)])
            ++x;
        output.setRegion(static_cast<int>(leftPadding + barStart * multiple), 0,
                         static_cast<int>((x - barStart) * multiple), static_cast<int>(outputHeight));
    }
    return output;
}

// `target` must already hold pos plus the sum of the widths. For example, pattern {2, 1} with
// startColor true writes true, true, false and returns 3.
int OneDimensionalCodeWriter::appendPattern(std::vector<bool>& target, int pos, std::span<const int> pattern,
                                            bool startColor)
{
    bool color = startColor;
    int numAdded = 0;
    for (const int len : pattern) {
        for (int j = 0; j < len; ++j)
            target[static_cast<size_t>(pos++)] = color;
        numAdded += len;
        color = !color;
    }
    return numAdded;
}

// Weights run from the right: the last digit counts 3, the one before it 1, and so on. For "123",
// oddsum = 3 + 1 = 4 and evensum = 2, so checksum = 14 and the digit is (10 - 4) % 10 = 6, giving
// "1236". The outer % 10 turns a checksum that is a multiple of 10 into 0.
std::string OneDimensionalCodeWriter::CalculateChecksumDigitModulo10(std::string_view contents)
{
    const int length = static_cast<int>(contents.size());
    int oddsum = 0;
    int evensum = 0;
    for (int i = length - 1; i >= 0; i -= 2)
        oddsum += contents[static_cast<size_t>(i)] - '0';
    for (int i = length - 2; i >= 0; i -= 2)
        evensum += contents[static_cast<size_t>(i)] - '0';
    const int checksum = oddsum * 3 + evensum;
    std::string result(contents);
    result.push_back(static_cast<char>('0' + (10 - checksum % 10) % 10));
    return result;
}

std::u32string OneDimensionalCodeWriter::codePoints(std::string_view contents)
{
    return Common::toCodePoints(contents);
}

std::string OneDimensionalCodeWriter::toUtf8(char32_t codePoint)
{
    std::string text;
    Common::appendUtf8(text, static_cast<uint32_t>(codePoint));
    return text;
}

void OneDimensionalCodeWriter::checkFormat(BarcodeFormat format, BarcodeFormat expected, std::string_view expectedName)
{
    if (format != expected) {
        // Formats without a name are reported by their numeric value.
        const std::string_view name = toString(format);
        throw ArgumentException("Can only encode " + std::string(expectedName) + ", but got " +
                                (name == "UNKNOWN" ? std::to_string(static_cast<uint32_t>(format)) : std::string(name)));
    }
}

} // namespace Barvik::OneD
