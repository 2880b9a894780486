/*
 * Turns a string of decimal digits into MSI bar widths: each digit's four bits come from
 * numberWidths, framed by the start and end guards, with no check digit appended.
 */
#include "barvik/oned/MSIWriter.h"

#include "barvik/core/WriterException.h"
#include "barvik/oned/MSIReader.h"

namespace Barvik::OneD {

Common::BitMatrix MSIWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                    const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::MSI, "MSI");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> MSIWriter::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    // Code points from 0x80 up are rejected before the narrowing cast, so a non-ASCII character
    // whose low byte happens to be a digit cannot pass.
    for (const char32_t c : points)
        if (c >= 0x80 || MSIReader::ALPHABET_STRING.find(static_cast<char>(c)) == std::string_view::npos)
            throw WriterException("Requested contents contains a not encodable character: '" + toUtf8(c) + "'");

    // Each bit pair spans 3 modules, so a digit takes 12; the guards add 3 and 4. For "12" that is
    // 12 * 2 + 7 = 31 modules.
    std::vector<bool> result(12 * points.size() + 7);
    int pos = appendPattern(result, 0, startWidths, true);
    for (const char32_t c : points)
        pos += appendPattern(result, pos, numberWidths[c - U'0'], true);
    appendPattern(result, pos, endWidths, true);
    return result;
}

} // namespace Barvik::OneD
