/*
 * Turns text into a QR Code bit matrix. encode checks the contents, format and sizes, takes the
 * error-correction level and margin from the hints, has Internal::Encoder build the module matrix
 * and hands it to renderResult. renderResult scales every module by one whole factor that fits
 * both axes, centres the symbol and sets each horizontal run of dark modules as a single
 * rectangle.
 */
#include "barvik/qrcode/QRCodeWriter.h"

#include "barvik/qrcode/encoder/QRCode.h"

#include "barvik/core/Exceptions.h"
#include "barvik/qrcode/encoder/Encoder.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Barvik::QrCode {
namespace {

std::string formatName(BarcodeFormat format)
{
    const std::string_view name = toString(format);
    // A format that toString calls "UNKNOWN" is shown by its number, so the error message still
    // identifies it.
    return name == "UNKNOWN" ? std::to_string(static_cast<uint32_t>(format)) : std::string(name);
}

} // namespace

Common::BitMatrix QRCodeWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                       const EncodeHints* hints)
{
    if (contents.empty())
        throw ArgumentException("Found empty contents");
    if (format != BarcodeFormat::QR_CODE)
        throw ArgumentException("Can only encode QR_CODE, but got " + formatName(format));
    // Zero is accepted: the output then takes the symbol's own size plus margin at one pixel per
    // module.
    if (width < 0 || height < 0)
        throw ArgumentException("Requested dimensions are too small: " + std::to_string(width) + "x" +
                                std::to_string(height));

    Internal::ErrorCorrectionLevel level = Internal::ErrorCorrectionLevel::L;
    // ERROR_CORRECTION is shared with other symbologies; a value of another type is not ours.
    if (const auto* requested =
            EncodeHintLookup::getIf<Internal::ErrorCorrectionLevel>(hints, EncodeHintType::ERROR_CORRECTION))
        level = *requested;
    // A negative MARGIN is clamped to 0 rather than rejected.
    const int quietZone = std::max(0, EncodeHintLookup::get(hints, EncodeHintType::MARGIN, QUIET_ZONE_SIZE));

    const Internal::QRCode code = Internal::Encoder::encode(contents, level, hints);
    return renderResult(code, width, height, quietZone);
}

Common::BitMatrix QRCodeWriter::renderResult(const Internal::QRCode& code, int width, int height, int quietZone)
{
    // Without a module matrix there is nothing to render.
    if (!code.Matrix())
        throw InvalidOperationException("");
    const Internal::ByteMatrix& input = *code.Matrix();
    const int inputWidth = input.Width();
    const int inputHeight = input.Height();
    // 64-bit: a large margin or size must be rejected, not wrap around.
    const int64_t paddedWidth = inputWidth + 2 * int64_t{quietZone};
    const int64_t paddedHeight = inputHeight + 2 * int64_t{quietZone};
    const int64_t outputWidth = std::max<int64_t>(width, paddedWidth);
    const int64_t outputHeight = std::max<int64_t>(height, paddedHeight);
    // Checked before any allocation, so an oversized request throws instead of building a huge
    // matrix.
    if (outputWidth > INT_MAX || outputHeight > INT_MAX || outputWidth * outputHeight > Common::BitMatrix::MAX_BITS)
        throw ArgumentException("Requested dimensions are too large: " + std::to_string(outputWidth) + "x" +
                                std::to_string(outputHeight));

    // The factor is at least 1, because each output side is at least its padded side. Example: a
    // 21-module symbol with quiet zone 4 pads to 29; a 100x100 request gives 100 / 29 = 3, and
    // leftPadding = (100 - 63) / 2 = 18, which is at least the 12-pixel quiet zone.
    const int multiple = static_cast<int>(std::min(outputWidth / paddedWidth, outputHeight / paddedHeight));
    // Centred; the padding on each side is at least the quiet zone.
    const int leftPadding = static_cast<int>((outputWidth - int64_t{inputWidth} * multiple) / 2);
    const int topPadding = static_cast<int>((outputHeight - int64_t{inputHeight} * multiple) / 2);

    Common::BitMatrix output(static_cast<int>(outputWidth), static_cast<int>(outputHeight));
    for (int inputY = 0; inputY < inputHeight; ++inputY) {
        const auto row = input.row(inputY);
        const int outputY = topPadding + inputY * multiple;
        for (int inputX = 0; inputX < inputWidth;) {
            // Only cells holding 1 are drawn; any other value leaves the output pixels clear.
            if (row[static_cast<size_t>(inputX)] != 1) {
                ++inputX;
                continue;
            }
            const int runStart = inputX;
            while (inputX < inputWidth && row[static_cast<size_t>(inputX)] == 1)
                ++inputX;
            // A whole run of dark modules becomes one rectangle, run length times multiple wide
            // and multiple high.
            output.setRegion(leftPadding + runStart * multiple, outputY, (inputX - runStart) * multiple, multiple);
        }
    }
    return output;
}

} // namespace Barvik::QrCode
