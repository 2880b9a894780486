#include "Annotate.h"

#include "barvik/common/BitmapFont.h"
#include "barvik/common/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace Barvik::Cli {
namespace {

using Rgb = std::array<uint8_t, 3>;
constexpr Rgb OUTLINE_COLOR{255, 0, 0};
// Labels carry their own dark box, so they read the same on light and dark pictures.
constexpr Rgb LABEL_BOX_COLOR{0, 0, 0};
constexpr Rgb LABEL_TEXT_COLOR{255, 255, 0};
// Longer texts are cut to this many characters and an ellipsis.
constexpr size_t LABEL_MAX_CHARACTERS = 48;

ImageIO::Image toRgb(const ImageIO::Image& image)
{
    if (image.channels == 3)
        return image;
    ImageIO::Image rgb{image.width, image.height, 3, {}};
    rgb.pixels.resize(image.pixels.size() * 3);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        std::fill_n(rgb.pixels.begin() + static_cast<std::ptrdiff_t>(3 * i), 3, image.pixels[i]);
    return rgb;
}

// Fills the part of the rectangle that lies inside the image.
void fillRect(ImageIO::Image& image, int x, int y, int width, int height, const Rgb& color)
{
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + width, image.width);
    for (int row = std::max(y, 0); row < std::min(y + height, image.height); ++row)
        for (int column = x0; column < x1; ++column) {
            const size_t at = 3 * (static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(column));
            std::copy(color.begin(), color.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        }
}

void plot(ImageIO::Image& image, int x, int y, int radius)
{
    fillRect(image, x - radius, y - radius, 2 * radius + 1, 2 * radius + 1, OUTLINE_COLOR);
}

void drawLine(ImageIO::Image& image, float x0, float y0, float x1, float y1, int radius)
{
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))));
    if (steps > 4 * (image.width + image.height))
        return; // points far outside the image
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        plot(image, static_cast<int>(std::lround(x0 + t * (x1 - x0))), static_cast<int>(std::lround(y0 + t * (y1 - y0))),
             radius);
    }
}

// "FORMAT: text" on one line: control characters become spaces, long texts end in "...".
std::u32string labelText(const Result& result)
{
    std::u32string label = Common::toCodePoints(std::string(toString(result.barcodeFormat())) + ": ");
    std::u32string text = Common::toCodePoints(result.Text().value_or(""));
    if (text.size() > LABEL_MAX_CHARACTERS)
        text.replace(LABEL_MAX_CHARACTERS, std::u32string::npos, U"...");
    for (char32_t& c : text)
        if (c < 0x20 || c == 0x7F)
            c = U' ';
    return label + text;
}

// The label goes just above the symbol's top-left corner, or below the symbol when there is no
// room above, shifted left as far as needed to stay inside the picture.
void drawLabel(ImageIO::Image& image, const Result& result, const std::vector<std::pair<float, float>>& points,
               int dot, int gap)
{
    namespace Font = Common::BitmapFont;
    const std::u32string text = labelText(result);
    const int boxWidth = Font::textWidth(static_cast<int>(text.size()), dot) + 2 * dot;
    const int boxHeight = (Font::GLYPH_HEIGHT + 2) * dot;
    // A result without points is labelled at the top-left corner.
    float left = points.empty() ? 0.0f : std::numeric_limits<float>::max();
    float top = left;
    float bottom = points.empty() ? 0.0f : std::numeric_limits<float>::lowest();
    for (const auto& [x, y] : points) {
        left = std::min(left, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Points far outside the picture are pulled to its edge before they become ints.
    const auto pixel = [](float v, int limit) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(limit))); };
    const int x = std::min(pixel(left, image.width), std::max(0, image.width - boxWidth));
    int y = pixel(top, image.height) - gap - boxHeight;
    if (y < 0)
        y = std::min(pixel(bottom, image.height) + gap, image.height - boxHeight);
    y = std::max(y, 0);
    fillRect(image, x, y, boxWidth, boxHeight, LABEL_BOX_COLOR);
    Font::drawText(text, x + dot, y + dot, dot,
                   [&](int px, int py, int w, int h) { fillRect(image, px, py, w, h, LABEL_TEXT_COLOR); });
}

} // namespace

std::string annotationPath(const std::string& folder, const std::string& input)
{
    std::string name = input;
    while (name.starts_with("./"))
        name.erase(0, 2);
    std::replace(name.begin(), name.end(), '/', '_');
    return (std::filesystem::path(folder) / (name + ".png")).string();
}

void writeAnnotation(const std::string& folder, const std::string& input, const ImageIO::Image& image,
                     const std::vector<Result>& results)
{
    ImageIO::Image picture = toRgb(image);
    const int radius = std::max(1, std::min(image.width, image.height) / 400);
    const int dot = std::max(1, std::min(image.width, image.height) / 300);
    std::vector<std::vector<std::pair<float, float>>> outlines;
    for (const Result& result : results) {
        std::vector<std::pair<float, float>>& points = outlines.emplace_back();
        for (const auto& point : result.resultPoints())
            if (point && std::isfinite(point->X()) && std::isfinite(point->Y()))
                points.emplace_back(point->X(), point->Y());
        if (points.size() == 1) {
            const auto [x, y] = points[0];
            const float arm = static_cast<float>(6 * radius + 4);
            drawLine(picture, x - arm, y, x + arm, y, radius);
            drawLine(picture, x, y - arm, x, y + arm, radius);
        }
        // Two points are a scan line; more go round the symbol.
        for (size_t i = 0; points.size() > 1 && i + 1 < points.size() + (points.size() > 2 ? 1 : 0); ++i) {
            const auto [x0, y0] = points[i];
            const auto [x1, y1] = points[(i + 1) % points.size()];
            drawLine(picture, x0, y0, x1, y1, radius);
        }
    }
    // Labels last, so that no outline crosses a label.
    for (size_t i = 0; i < results.size(); ++i)
        drawLabel(picture, results[i], outlines[i], dot, 2 * radius + 2);
    ImageIO::savePng(annotationPath(folder, input), picture);
}

} // namespace Barvik::Cli
