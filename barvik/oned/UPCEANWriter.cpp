/*
 * Encodes digit strings as EAN-13, EAN-8 and UPC-A module sequences, with UPC-A written through
 * the EAN-13 path. Each encoder checks the digit count, validates characters through checkDigits,
 * and either appends or verifies the check digit. It then lays out start guard, left digits,
 * middle guard, right digits and end guard with appendPattern, advancing `pos` by each pattern's
 * width. UPCAWriter only rewrites the text into thirteen-digit form and leaves validation to its
 * EAN13Writer.
 */
#include "barvik/oned/UPCEANWriter.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/oned/EAN13Reader.h"

namespace Barvik::OneD {

std::string UPCEANWriter::checkDigits(const std::u32string& contents)
{
    std::string digits;
    digits.reserve(contents.size());
    // Checks code points rather than bytes, so a multi-byte character is reported whole in the
    // message. The cast to char is lossless only because of this range check.
    for (const char32_t c : contents) {
        if (c < U'0' || c > U'9')
            throw WriterException("Requested contents should only contain digits, but got '" + toUtf8(c) + "'");
        digits.push_back(static_cast<char>(c));
    }
    return digits;
}

Common::BitMatrix EAN13Writer::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                      const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::EAN_13, "EAN_13");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> EAN13Writer::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    const size_t length = points.size();
    if (length != 12 && length != 13)
        throw WriterException("Requested contents should be 12 (without checksum digit) or 13 digits long, but got " +
                              std::to_string(length));
    std::string digits = checkDigits(points);
    // Twelve digits get a computed check digit, while thirteen must already carry a valid one.
    if (length == 12)
        digits = CalculateChecksumDigitModulo10(digits);
    else if (!UPCEANReader::checkStandardUPCEANChecksum(digits))
        throw WriterException("Contents do not pass checksum");

    // Bit (6 - i) of this mask selects the G form for digit i: i = 1 reads bit 5 and i = 6 reads
    // bit 0.
    const int parities = EAN13Reader::FIRST_DIGIT_ENCODINGS[static_cast<size_t>(digits[0] - '0')];
    std::vector<bool> result(CODE_WIDTH);
    // The left half starts with a space (false) after the black-first guard. The right half starts
    // black, so L_PATTERNS there come out as the complementary right-hand code.
    int pos = appendPattern(result, 0, UPCEANReader::START_END_PATTERN, true);
    // The first digit is carried by the parities of the next six.
    for (int i = 1; i <= 6; ++i) {
        int digit = digits[static_cast<size_t>(i)] - '0';
        if ((parities >> (6 - i) & 1) == 1)
            digit += 10;
        pos += appendPattern(result, pos, UPCEANReader::L_AND_G_PATTERNS[static_cast<size_t>(digit)], false);
    }
    pos += appendPattern(result, pos, UPCEANReader::MIDDLE_PATTERN, false);
    for (int i = 7; i <= 12; ++i)
        pos += appendPattern(result, pos, UPCEANReader::L_PATTERNS[static_cast<size_t>(digits[static_cast<size_t>(i)] - '0')], true);
    appendPattern(result, pos, UPCEANReader::START_END_PATTERN, true);
    return result;
}

Common::BitMatrix EAN8Writer::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                     const EncodeHints* hints)
{
    checkFormat(format, BarcodeFormat::EAN_8, "EAN_8");
    return OneDimensionalCodeWriter::encode(contents, format, width, height, hints);
}

std::vector<bool> EAN8Writer::encode(std::string_view contents)
{
    const auto points = codePoints(contents);
    const size_t length = points.size();
    if (length != 7 && length != 8)
        throw WriterException("Requested contents should be 7 (without checksum digit) or 8 digits long, but got " +
                              std::to_string(length));
    std::string digits = checkDigits(points);
    // Unlike EAN-13, eight given digits are not checked against their check digit.
    if (length == 7)
        digits = CalculateChecksumDigitModulo10(digits);

    std::vector<bool> result(CODE_WIDTH);
    int pos = appendPattern(result, 0, UPCEANReader::START_END_PATTERN, true);
    // EAN-8 has no parity-encoded digit, so all four left digits use the odd-parity L set.
    for (int i = 0; i <= 3; ++i)
        pos += appendPattern(result, pos, UPCEANReader::L_PATTERNS[static_cast<size_t>(digits[static_cast<size_t>(i)] - '0')], false);
    pos += appendPattern(result, pos, UPCEANReader::MIDDLE_PATTERN, false);
    for (int i = 4; i <= 7; ++i)
        pos += appendPattern(result, pos, UPCEANReader::L_PATTERNS[static_cast<size_t>(digits[static_cast<size_t>(i)] - '0')], true);
    appendPattern(result, pos, UPCEANReader::START_END_PATTERN, true);
    return result;
}

Common::BitMatrix UPCAWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                     const EncodeHints* hints)
{
    if (format != BarcodeFormat::UPC_A)
        throw ArgumentException("Can only encode UPC-A, but got " + std::string(toString(format)));
    // The leading 0 makes the EAN-13 symbol identical to the UPC-A bars.
    return subWriter_.encode(preencode(contents), BarcodeFormat::EAN_13, width, height, hints);
}

std::string UPCAWriter::preencode(std::string_view contents)
{
    if (contents.empty())
        throw ArgumentException("Found empty contents");
    const auto points = OneDimensionalCodeWriter::codePoints(contents);
    const size_t length = points.size();
    // Example: "03600029145" has even-index digits summing to 14 (times 3 gives 42) and odd-index
    // digits summing to 16. The total is 58, and (1000 - 58) % 10 = 2, giving "0036000291452".
    if (length == 11) {
        // Check digit: weights 3 and 1 from the left.
        int sum = 0;
        for (size_t i = 0; i < 11; ++i) {
            const char32_t c = points[i];
            // A non-digit skips the check digit and passes the text on, so the EAN-13 writer
            // rejects it and names the character.
            if (c < U'0' || c > U'9')
                return "0" + std::string(contents); // the EAN-13 writer names the character
            sum += static_cast<int>(c - U'0') * (i % 2 == 0 ? 3 : 1);
        }
        // The sum is at most 207, so 1000 - sum stays positive and the modulo yields 0-9.
        return "0" + std::string(contents) + static_cast<char>('0' + (1000 - sum) % 10);
    }
    if (length == 12)
        return "0" + std::string(contents);
    throw WriterException("Requested contents should be 11 or 12 digits long, but got " +
                          std::to_string(length));
}

} // namespace Barvik::OneD
