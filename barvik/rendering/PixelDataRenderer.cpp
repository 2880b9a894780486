#include "barvik/rendering/PixelDataRenderer.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Barvik::Rendering {
namespace {

// The one-dimensional formats that carry human-readable text under the bars.
constexpr std::array<BarcodeFormat, 9> FORMATS_WITH_TEXT{
    BarcodeFormat::CODE_39, BarcodeFormat::CODE_128, BarcodeFormat::EAN_13,
    BarcodeFormat::EAN_8,   BarcodeFormat::CODABAR,  BarcodeFormat::ITF,
    BarcodeFormat::UPC_A,   BarcodeFormat::MSI,      BarcodeFormat::PLESSEY,
};

bool reservesTextBand(BarcodeFormat format, std::string_view content, const IEncodingOptions* options)
{
    if (options != nullptr && options->PureBarcode())
        return false;
    return !content.empty() && std::ranges::find(FORMATS_WITH_TEXT, format) != FORMATS_WITH_TEXT.end();
}

void fillPixels(uint8_t* out, int count, Color color)
{
    for (int i = 0; i < count; ++i, out += 4) {
        out[0] = color.B;
        out[1] = color.G;
        out[2] = color.R;
        out[3] = color.A;
    }
}

} // namespace

PixelData PixelDataRenderer::Render(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content,
                                    const IEncodingOptions* options) const
{
    const int matrixWidth = matrix.Width();
    const int matrixHeight = matrix.Height();
    // A matrix lower than the band (a one-row 1D symbol) keeps no bar row at all rather than
    // starting the band above the image.
    const int band = reservesTextBand(format, content, options) ? std::min(TEXT_BAND_HEIGHT, matrixHeight) : 0;

    int width = matrixWidth;
    int height = matrixHeight;
    int scale = 1;
    if (options != nullptr) {
        width = std::max(width, options->Width());
        height = std::max(height, options->Height());
        scale = std::min(width / matrixWidth, height / matrixHeight);
    }
    const int64_t pixelCount = int64_t{width} * height;
    if (pixelCount > PixelData::MAX_PIXELS)
        throw ArgumentException("Requested dimensions are too large: " + std::to_string(width) + "x" +
                                std::to_string(height));

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(pixelCount) * 4);
    int outputRow = 0;
    for (int y = 0; y < matrixHeight - band; ++y) {
        uint8_t* row = pixels.data() + static_cast<size_t>(outputRow) * rowBytes;
        uint8_t* out = row;
        for (int x = 0; x < matrixWidth; ++x, out += 4 * static_cast<size_t>(scale))
            fillPixels(out, scale, matrix.get(x, y) ? foreground_ : background_);
        fillPixels(out, width - matrixWidth * scale, background_);
        ++outputRow;
        for (int repeat = 1; repeat < scale; ++repeat, ++outputRow)
            std::memcpy(pixels.data() + static_cast<size_t>(outputRow) * rowBytes, row, rowBytes);
    }
    // Everything below the drawn modules - the text band, scaled, and the padding up to the
    // requested height - is background, so no byte of the image is left unwritten.
    fillPixels(pixels.data() + static_cast<size_t>(outputRow) * rowBytes, (height - outputRow) * width, background_);
    return PixelData(width, height, std::move(pixels));
}

} // namespace Barvik::Rendering
