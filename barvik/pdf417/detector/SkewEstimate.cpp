#include "barvik/pdf417/detector/SkewEstimate.h"

#include "barvik/common/RGBLuminanceSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Barvik::PDF417::Internal {

namespace {

constexpr int BINS = 180;
// Peaks closer than this are one direction.
constexpr int MIN_PEAK_SEPARATION = 8;
// A direction counts when its edges are this many times the average direction's.
constexpr double MIN_PEAK_TO_MEAN = 2.0;
// Gradients weaker than this are noise.
constexpr int MIN_GRADIENT = 24;

float toRadians(float degrees) { return degrees * std::numbers::pi_v<float> / 180.0f; }

} // namespace

std::vector<float> dominantEdgeAngles(const Common::LuminanceSource& source, int maxAngles)
{
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    std::array<double, BINS> histogram{};
    const auto at = [&](int x, int y) { return static_cast<int>(greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]); };
    for (int y = 1; y + 1 < height; y += 2) {
        for (int x = 1; x + 1 < width; x += 2) {
            const int gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x - 1, y) + at(x - 1, y + 1));
            const int gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1)) -
                           (at(x - 1, y - 1) + 2 * at(x, y - 1) + at(x + 1, y - 1));
            const int magnitude = std::abs(gx) + std::abs(gy);
            if (magnitude < MIN_GRADIENT)
                continue;
            float angle = std::atan2(static_cast<float>(gy), static_cast<float>(gx)) * 180.0f / std::numbers::pi_v<float>;
            if (angle < 0)
                angle += 180.0f;
            const int bin = static_cast<int>(std::lround(angle)) % BINS;
            histogram[static_cast<size_t>(bin)] += magnitude;
        }
    }
    // Smooth over +-2 degrees, circularly.
    std::array<double, BINS> smoothed{};
    for (int i = 0; i < BINS; ++i)
        for (int d = -2; d <= 2; ++d)
            smoothed[static_cast<size_t>(i)] += histogram[static_cast<size_t>((i + d + BINS) % BINS)] * (3 - std::abs(d));

    // Without a direction standing out (noise, a smooth background) there is nothing to turn back.
    double mean = 0;
    for (const double value : smoothed)
        mean += value / BINS;

    std::vector<float> angles;
    std::array<bool, BINS> taken{};
    for (int peak = 0; peak < maxAngles; ++peak) {
        int best = -1;
        for (int i = 0; i < BINS; ++i)
            if (!taken[static_cast<size_t>(i)] && (best < 0 || smoothed[static_cast<size_t>(i)] > smoothed[static_cast<size_t>(best)]))
                best = i;
        if (best < 0 || smoothed[static_cast<size_t>(best)] < MIN_PEAK_TO_MEAN * mean ||
            smoothed[static_cast<size_t>(best)] <= 0)
            break;
        // Refine to the centroid of the peak.
        double sum = 0;
        double weighted = 0;
        for (int d = -2; d <= 2; ++d) {
            const double w = histogram[static_cast<size_t>((best + d + BINS) % BINS)];
            sum += w;
            weighted += w * d;
        }
        float angle = static_cast<float>(best) + (sum > 0 ? static_cast<float>(weighted / sum) : 0.0f);
        if (angle < 0)
            angle += 180.0f;
        angles.push_back(angle);
        for (int d = -MIN_PEAK_SEPARATION; d <= MIN_PEAK_SEPARATION; ++d)
            taken[static_cast<size_t>((best + d + BINS) % BINS)] = true;
    }
    return angles;
}

RotationMapping rotationMapping(const Common::LuminanceSource& source, float degrees)
{
    const float radians = toRadians(degrees);
    const float c = std::fabs(std::cos(radians));
    const float s = std::fabs(std::sin(radians));
    const auto w = static_cast<float>(source.Width());
    const auto h = static_cast<float>(source.Height());
    return {degrees, source.Width(), source.Height(), static_cast<int>(std::ceil(w * c + h * s)),
            static_cast<int>(std::ceil(w * s + h * c))};
}

// A point (x, y) of the rotated canvas comes from the source point turned back by `degrees`.
float RotationMapping::sourceX(float x, float y) const
{
    const float radians = toRadians(degrees);
    const float dx = x - static_cast<float>(rotatedWidth) / 2.0f;
    const float dy = y - static_cast<float>(rotatedHeight) / 2.0f;
    return std::cos(radians) * dx - std::sin(radians) * dy + static_cast<float>(sourceWidth) / 2.0f;
}

float RotationMapping::sourceY(float x, float y) const
{
    const float radians = toRadians(degrees);
    const float dx = x - static_cast<float>(rotatedWidth) / 2.0f;
    const float dy = y - static_cast<float>(rotatedHeight) / 2.0f;
    return std::sin(radians) * dx + std::cos(radians) * dy + static_cast<float>(sourceHeight) / 2.0f;
}

std::shared_ptr<Common::LuminanceSource> rotatedSource(const Common::LuminanceSource& source, float degrees)
{
    const RotationMapping mapping = rotationMapping(source, degrees);
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    const auto outWidth = static_cast<size_t>(mapping.rotatedWidth);
    std::vector<uint8_t> rotated(outWidth * static_cast<size_t>(mapping.rotatedHeight), 255);
    const float radians = toRadians(degrees);
    const float cosA = std::cos(radians);
    const float sinA = std::sin(radians);
    const float centreX = static_cast<float>(mapping.rotatedWidth) / 2.0f;
    const float centreY = static_cast<float>(mapping.rotatedHeight) / 2.0f;
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    const float maxX = static_cast<float>(width - 1);
    const float maxY = static_cast<float>(height - 1);
    // The column terms are the same on every row: computed once.
    std::vector<float> cosDx(outWidth);
    std::vector<float> sinDx(outWidth);
    for (size_t x = 0; x < outWidth; ++x) {
        const float dx = static_cast<float>(x) - centreX;
        cosDx[x] = cosA * dx;
        sinDx[x] = sinA * dx;
    }
    const auto stride = static_cast<size_t>(width);
    for (int y = 0; y < mapping.rotatedHeight; ++y) {
        const float dy = static_cast<float>(y) - centreY;
        const float sinDy = sinA * dy;
        const float cosDy = cosA * dy;
        uint8_t* out = rotated.data() + static_cast<size_t>(y) * outWidth;
        for (size_t x = 0; x < outWidth; ++x) {
            const float sx = cosDx[x] - sinDy + halfWidth;
            const float sy = sinDx[x] + cosDy + halfHeight;
            if (!(sx >= 0 && sy >= 0 && sx < maxX && sy < maxY))
                continue;
            const int x0 = static_cast<int>(sx);
            const int y0 = static_cast<int>(sy);
            const float fx = sx - static_cast<float>(x0);
            const float fy = sy - static_cast<float>(y0);
            const uint8_t* p = greys.data() + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0);
            const float top = p[0] + fx * (p[1] - p[0]);
            const float bottom = p[stride] + fx * (p[stride + 1] - p[stride]);
            out[x] = static_cast<uint8_t>(top + fy * (bottom - top) + 0.5f);
        }
    }
    return Common::RGBLuminanceSource::fromLuminances(std::move(rotated), mapping.rotatedWidth, mapping.rotatedHeight);
}

} // namespace Barvik::PDF417::Internal
