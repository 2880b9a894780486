#include "Annotate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace Barvik::Cli {
namespace {

constexpr std::array<uint8_t, 3> OUTLINE_COLOR{255, 0, 0};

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

void plot(ImageIO::Image& image, int x, int y, int radius)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const int px = x + dx;
            const int py = y + dy;
            if (px < 0 || py < 0 || px >= image.width || py >= image.height)
                continue;
            const size_t at = 3 * (static_cast<size_t>(py) * static_cast<size_t>(image.width) + static_cast<size_t>(px));
            std::copy(OUTLINE_COLOR.begin(), OUTLINE_COLOR.end(), image.pixels.begin() + static_cast<std::ptrdiff_t>(at));
        }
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
    for (const Result& result : results) {
        std::vector<std::pair<float, float>> points;
        for (const auto& point : result.resultPoints())
            if (point)
                points.emplace_back(point->X(), point->Y());
        if (points.size() == 1) {
            const auto [x, y] = points[0];
            const float arm = static_cast<float>(6 * radius + 4);
            drawLine(picture, x - arm, y, x + arm, y, radius);
            drawLine(picture, x, y - arm, x, y + arm, radius);
            continue;
        }
        // Two points are a scan line; more go round the symbol.
        for (size_t i = 0; i + 1 < points.size() + (points.size() > 2 ? 1 : 0); ++i) {
            const auto [x0, y0] = points[i];
            const auto [x1, y1] = points[(i + 1) % points.size()];
            drawLine(picture, x0, y0, x1, y1, radius);
        }
    }
    ImageIO::savePng(annotationPath(folder, input), picture);
}

} // namespace Barvik::Cli
