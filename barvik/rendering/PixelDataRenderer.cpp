#include "barvik/rendering/PixelDataRenderer.h"

#include "barvik/common/BitmapFont.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"
#include "barvik/rendering/TextBand.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Barvik::Rendering {
namespace {

bool reservesTextBand(BarcodeFormat format, std::string_view content, const IEncodingOptions* options)
{
    if (options != nullptr && options->PureBarcode())
        return false;
    return !content.empty() && carriesText(format);
}

BARVIK_LEAF_LOOP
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

    // The band takes the bottom of the symbol's own rows, never more than there are (a one-row
    // symbol sized only by a width keeps no bar row rather than a band above the image).
    const bool withText = reservesTextBand(format, content, options);
    const TextBand line = withText ? layoutTextBand(matrix, scale, format, content) : TextBand{};
    const int symbolRows = matrixHeight * scale;
    const int bandRows = withText ? std::min(std::max(TEXT_BAND_HEIGHT * scale, line.height), symbolRows) : 0;
    const int barRows = symbolRows - bandRows;

    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(pixelCount) * 4);
    for (int outputRow = 0; outputRow < barRows; ++outputRow) {
        uint8_t* row = pixels.data() + static_cast<size_t>(outputRow) * rowBytes;
        if (outputRow % scale != 0) { // a repeat of the row above
            std::memcpy(row, row - rowBytes, rowBytes);
            continue;
        }
        uint8_t* out = row;
        for (int x = 0; x < matrixWidth; ++x, out += 4 * static_cast<size_t>(scale))
            fillPixels(out, scale, matrix.get(x, outputRow / scale) ? foreground_ : background_);
        fillPixels(out, width - matrixWidth * scale, background_);
    }
    // Everything below the bars - the text band and the padding up to the requested height - is
    // background, so no byte of the image is left unwritten; the line is drawn over it.
    fillPixels(pixels.data() + static_cast<size_t>(barRows) * rowBytes, (height - barRows) * width, background_);

    // A band cut short by a low symbol shows no slices of glyphs.
    const int glyphRows = Common::BitmapFont::GLYPH_HEIGHT * line.glyphScale;
    if (glyphRows > bandRows)
        return PixelData(width, height, std::move(pixels));
    const int top = barRows + (bandRows - glyphRows) / 2;
    const auto fillBand = [&](int x, int y, int w, int h) {
        const int x0 = std::max(x, 0);
        const int x1 = std::min(x + w, width);
        for (int row = std::max(y, barRows); row < std::min(y + h, symbolRows) && x0 < x1; ++row)
            fillPixels(pixels.data() + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(x0) * 4, x1 - x0,
                       foreground_);
    };
    // Long bars reach halfway down the digits, as printed retail symbols have them.
    const int longBarRows = top + Common::BitmapFont::CAP_HEIGHT * line.glyphScale / 2 - barRows;
    for (const auto& [first, last] : line.longBars)
        fillBand(first, barRows, last - first, longBarRows);
    for (const TextBandPart& part : line.parts)
        Common::BitmapFont::drawText(part.text, part.left, top, line.glyphScale, fillBand);
    return PixelData(width, height, std::move(pixels));
}

} // namespace Barvik::Rendering
