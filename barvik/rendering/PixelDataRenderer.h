#pragma once
// Renders a bit matrix as B, G, R, A pixels, scaled up to the requested size.

#include "barvik/rendering/Color.h"
#include "barvik/rendering/IBarcodeRenderer.h"
#include "barvik/rendering/TextBand.h"

#include <optional>
#include <string>

namespace Barvik::Rendering {

class PixelDataRenderer : public IBarcodeRenderer {
public:
    /// Rows kept below the bars of one-dimensional symbols for the human-readable line, at least.
    static constexpr int TEXT_BAND_HEIGHT = MIN_TEXT_BAND_HEIGHT;
    /// No font family unless the caller chooses one.
    static inline const std::optional<std::string> DefaultFontFamily{};

    using IBarcodeRenderer::Render;

    /// Each module becomes a square of scale x scale pixels, where scale is the largest whole
    /// factor that fits the options' WIDTH and HEIGHT (1 when the matrix is already as large);
    /// the rest of the image is background. One-dimensional formats with a non-empty `content`
    /// give the bottom TEXT_BAND_HEIGHT matrix rows (more when a larger font needs them, never
    /// more than the symbol has) to the human-readable line, drawn in the built-in font in the
    /// foreground colour, unless PURE_BARCODE is true. Throws ArgumentException when the output would exceed
    /// PixelData::MAX_PIXELS.
    PixelData Render(const Common::BitMatrix& matrix, BarcodeFormat format, std::string_view content,
                     const IEncodingOptions* options) const override;

    /// Colour of dark modules; opaque black by default.
    Color Foreground() const { return foreground_; }
    void setForeground(Color color) { foreground_ = color; }
    /// Colour of light modules, the quiet zone and the text band; opaque white by default.
    Color Background() const { return background_; }
    void setBackground(Color color) { background_ = color; }
    /// Kept for callers that draw the text themselves; the renderer uses its built-in font.
    const std::optional<std::string>& FontFamily() const { return fontFamily_; }
    void setFontFamily(std::optional<std::string> family) { fontFamily_ = std::move(family); }
    float FontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }

private:
    Color foreground_ = Color::Black();
    Color background_ = Color::White();
    std::optional<std::string> fontFamily_ = DefaultFontFamily;
    float fontSize_ = 10.0f;
};

} // namespace Barvik::Rendering
