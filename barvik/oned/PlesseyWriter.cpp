/*
 * Encodes hexadecimal contents into a Plessey module row. Each code point is mapped to its value,
 * and the row gets a 100-module quiet zone, the start pattern, four bits per digit, an 8-bit CRC
 * over the data bits, the termination bar and the end pattern. The format-taking encode checks the
 * format and leaves margin and scaling to the base class.
 */
#include "barvik/oned/PlesseyWriter.h"

#include "barvik/core/WriterException.h"

namespace Barvik::OneD {
namespace {

constexpr int QUIET_ZONE = 100;

} // namespace

Common::BitMatrix PlesseyWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                        const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::PLESSEY, "Plessey");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> PlesseyWriter::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    const size_t length = points.size();
    std::vector<size_t> values;
    values.reserve(length);
    for (const char32_t c : points) {
        // Lower-case letters and U+FFFD from malformed UTF-8 are not found and are rejected.
        const size_t value = c < 0x80 ? ALPHABET_STRING.find(static_cast<char>(c)) : std::string_view::npos;
        if (value == std::string_view::npos)
            throw WriterException("Requested contents contains a not encodable character: '" + toUtf8(c) + "'");
        values.push_back(value);
    }

    // The row is 100 modules of quiet zone, a 100-module start, 100 per digit, 200 for the CRC
    // bits, a 25-module termination, a 100-module end and 100 trailing modules left as spaces.
    std::vector<bool> result(625 + 100 * length);
    int pos = QUIET_ZONE;
    pos += appendPattern(result, pos, startWidths, true);
    // The data bits, least significant first, followed by room for the 8 CRC bits.
    std::vector<uint8_t> crcBuffer(4 * length + 8);
    for (size_t i = 0; i < length; ++i) {
        pos += appendPattern(result, pos, numberWidths[values[i]], true);
        for (size_t bit = 0; bit < 4; ++bit)
            crcBuffer[4 * i + bit] = static_cast<uint8_t>((values[i] >> bit) & 1);
    }
    // This is a GF(2) division: each set bit XORs the 9-bit generator starting at that bit, which
    // clears it. Afterwards the last 8 entries hold the remainder.
    for (size_t i = 0; i < 4 * length; ++i)
        if (crcBuffer[i] != 0)
            for (size_t j = 0; j < crcGrid.size(); ++j)
                crcBuffer[i + j] ^= crcGrid[j];
    for (size_t i = 0; i < 8; ++i)
        pos += appendPattern(result, pos, crcBuffer[4 * length + i] ? crc1Widths : crc0Widths, true);
    pos += appendPattern(result, pos, terminationWidths, true);
    // The end pattern starts with a space because it follows the single termination bar.
    appendPattern(result, pos, endWidths, false);
    return result;
}

} // namespace Barvik::OneD
