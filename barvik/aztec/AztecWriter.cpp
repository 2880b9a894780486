/*
 * Turns text into an Aztec bit matrix. encode checks the format and contents, reads the three
 * hints over their defaults and converts the text to bytes in the chosen character set. When those
 * bytes would not read back as the same text, it puts an ECI designator first, then hands the
 * high-level bits to Internal::Encoder, which picks the symbol. renderResult scales the modules by
 * one whole factor into the requested size and centres them.
 */
#include "barvik/aztec/AztecWriter.h"

#include "barvik/aztec/encoder/Encoder.h"
#include "barvik/aztec/encoder/HighLevelEncoder.h"
#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/TextCodec.h"
#include "barvik/common/TextConversion.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Barvik::Aztec {
namespace {

std::string formatName(BarcodeFormat format)
{
    const std::string_view name = toString(format);
    // A format without a name shows as its number, so the error message still tells formats apart.
    return name == "UNKNOWN" ? std::to_string(static_cast<uint32_t>(format)) : std::string(name);
}

// A reader without an ECI takes byte n for U+n. The designator is needed exactly when the bytes
// read that way are not the contents.
const Common::CharacterSetECI* neededECI(std::string_view contents, const std::vector<uint8_t>& bytes,
                                         std::string_view charset)
{
    // For example, "abc" in UTF-8 gives the same bytes as Latin-1 and needs no designator, while
    // "é" gives two bytes in UTF-8 against one in Latin-1 and does; text Latin-1 cannot hold goes
    // on to the lookup too.
    const std::optional<std::vector<uint8_t>> latin1 = Common::encodeText(contents, "ISO-8859-1");
    if (latin1 && *latin1 == bytes)
        return nullptr;
    return Common::CharacterSetECI::getCharacterSetECIByName(charset);
}

// FLG(n) through a punctuation shift from upper-case mode: the ECI number in n digit codes.
Common::BitArray eciDesignator(int eciValue)
{
    // For ECI 26: the length code 2 in three bits, then codes 4 and 8 (digit plus two) in four
    // bits each, 21 bits in all with the two leading codes.
    const std::string digits = std::to_string(eciValue);
    Common::BitArray bits;
    bits.appendBits(0, 5); // punctuation shift
    bits.appendBits(0, 5); // FLG(n)
    bits.appendBits(static_cast<uint32_t>(digits.size()), 3);
    for (const char digit : digits)
        bits.appendBits(static_cast<uint32_t>(digit - '0' + 2), 4);
    return bits;
}

} // namespace

Common::BitMatrix AztecWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                      const EncodeHints* hints)
{
    if (format != BarcodeFormat::AZTEC)
        throw ArgumentException("Can only encode AZTEC code, but got " + formatName(format));
    if (contents.empty())
        throw ArgumentException("Found empty contents");

    std::string charset(DEFAULT_CHARSET);
    int eccPercent = Internal::Encoder::DEFAULT_EC_PERCENT;
    int layers = Internal::Encoder::DEFAULT_AZTEC_LAYERS;
    if (const auto* name = EncodeHintLookup::getIf<std::string>(hints, EncodeHintType::CHARACTER_SET))
        charset = *name;
    // ERROR_CORRECTION is shared with other symbologies; a value of another type is not ours.
    if (const auto* percent = EncodeHintLookup::getIf<int>(hints, EncodeHintType::ERROR_CORRECTION))
        eccPercent = *percent;
    // AZTEC_LAYERS falls back to the default count when absent.
    layers = EncodeHintLookup::get(hints, EncodeHintType::AZTEC_LAYERS, layers);

    const std::vector<uint8_t> bytes = Common::convertContent(contents, charset);
    Common::BitArray bits;
    // The designator comes first so that a reader switches character set before any data.
    if (const Common::CharacterSetECI* eci = neededECI(contents, bytes, charset))
        bits = eciDesignator(eci->Value());
    bits.appendBitArray(Internal::HighLevelEncoder(bytes).encode());
    return renderResult(Internal::Encoder::encodeBits(bits, eccPercent, layers), width, height);
}

Common::BitMatrix AztecWriter::renderResult(const Internal::AztecCode& code, int width, int height)
{
    if (!code.Matrix())
        throw InvalidOperationException("No input code matrix");
    const Common::BitMatrix& input = *code.Matrix();
    const int inputWidth = input.Width();
    const int inputHeight = input.Height();
    // Each side is at least the symbol's, and held in 64 bits so the product below cannot overflow
    // int.
    const int64_t outputWidth = std::max<int64_t>(width, inputWidth);
    const int64_t outputHeight = std::max<int64_t>(height, inputHeight);
    if (outputWidth * outputHeight > Common::BitMatrix::MAX_BITS)
        throw ArgumentException("Requested dimensions are too large: " + std::to_string(outputWidth) + "x" +
                                std::to_string(outputHeight));

    // Example: a 15-module symbol in 100 x 50 gives a factor min(6, 3) = 3, a 45-pixel square with
    // 27 pixels of padding on the left and 2 on top.
    const int multiple = static_cast<int>(std::min(outputWidth / inputWidth, outputHeight / inputHeight));
    const int leftPadding = static_cast<int>((outputWidth - int64_t{inputWidth} * multiple) / 2);
    const int topPadding = static_cast<int>((outputHeight - int64_t{inputHeight} * multiple) / 2);

    Common::BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
    for (int inputY = 0; inputY < inputHeight; ++inputY) {
        const int outputY = topPadding + inputY * multiple;
        // Each run of set modules in a row becomes one rectangle, its length times the factor wide
        // and the factor tall.
        for (int inputX = 0; inputX < inputWidth;) {
            if (!input.get(inputX, inputY)) {
                ++inputX;
                continue;
            }
            const int runStart = inputX;
            while (inputX < inputWidth && input.get(inputX, inputY))
                ++inputX;
            output.setRegion(leftPadding + runStart * multiple, outputY, (inputX - runStart) * multiple, multiple);
        }
    }
    return output;
}

} // namespace Barvik::Aztec
