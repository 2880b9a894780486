#include "barvik/common/LocalThreshold.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Barvik::Common {

namespace {

// Greys this much below the window mean count as dark: smooth shading and flat areas stay light
// instead of turning into blobs, while the faintest symbols worth reading differ by far more.
constexpr float MIN_DEPTH = 3.0f;

} // namespace

BitMatrix thresholdLocally(const LuminanceSource& source, int scale, int radius)
{
    if (scale != 1 && scale != 2)
        throw ArgumentException("Scale must be 1 or 2.");
    if (radius < 1)
        throw ArgumentException("Radius must be at least 1.");
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();

    // Sums over the rectangle from the origin to each pixel (exclusive), a row and column longer.
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<uint32_t> sums(stride * (static_cast<size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y) {
        uint32_t rowSum = 0;
        for (int x = 0; x < width; ++x) {
            rowSum += greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            sums[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] =
                sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x) + 1] + rowSum;
        }
    }
    const auto windowMean = [&](int x, int y) {
        const size_t left = static_cast<size_t>(std::max(0, x - radius));
        const size_t right = static_cast<size_t>(std::min(width, x + radius + 1));
        const size_t top = static_cast<size_t>(std::max(0, y - radius));
        const size_t bottom = static_cast<size_t>(std::min(height, y + radius + 1));
        const uint32_t sum = sums[bottom * stride + right] - sums[top * stride + right] - sums[bottom * stride + left] +
                             sums[top * stride + left];
        return static_cast<float>(sum) / static_cast<float>((right - left) * (bottom - top));
    };
    const auto grey = [&](int x, int y) {
        return static_cast<float>(greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    };

    BitMatrix result(width * scale, height * scale);
    if (scale == 1) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (grey(x, y) < windowMean(x, y) - MIN_DEPTH)
                    result.set(x, y);
        return result;
    }
    // Output pixel i covers source position (i + 0.5) / 2 - 0.5: between source pixels i/2 - 1
    // and i/2 (odd i: i/2 and i/2 + 1), a quarter from the nearer one.
    for (int outY = 0; outY < 2 * height; ++outY) {
        const int below = outY % 2 == 0 ? outY / 2 - 1 : outY / 2;
        const int y0 = std::clamp(below, 0, height - 1);
        const int y1 = std::clamp(below + 1, 0, height - 1);
        const float wy = outY % 2 == 0 ? 0.75f : 0.25f; // weight of y1
        for (int outX = 0; outX < 2 * width; ++outX) {
            const int before = outX % 2 == 0 ? outX / 2 - 1 : outX / 2;
            const int x0 = std::clamp(before, 0, width - 1);
            const int x1 = std::clamp(before + 1, 0, width - 1);
            const float wx = outX % 2 == 0 ? 0.75f : 0.25f;
            const float value = (1.0f - wy) * ((1.0f - wx) * grey(x0, y0) + wx * grey(x1, y0)) +
                                wy * ((1.0f - wx) * grey(x0, y1) + wx * grey(x1, y1));
            if (value < windowMean(outX / 2, outY / 2) - MIN_DEPTH)
                result.set(outX, outY);
        }
    }
    return result;
}

} // namespace Barvik::Common
