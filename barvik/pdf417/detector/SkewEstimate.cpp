#include "barvik/pdf417/detector/SkewEstimate.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/common/RGBLuminanceSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Steps of the arctangent table over [0, 1]: interpolated linearly, it is off by under 1e-8
// radians.
constexpr int ATAN_STEPS = 4096;
// Degrees from a half, within which the table's angle could round to another bin than the
// library's single-precision one (off by about 1e-4 degrees at most).
constexpr double NEAR_HALF_DEGREES = 0.01;

const std::array<double, ATAN_STEPS + 2>& atanTable()
{
    static const std::array<double, ATAN_STEPS + 2> table = [] {
        std::array<double, ATAN_STEPS + 2> values{};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = std::atan(static_cast<double>(i) / ATAN_STEPS);
        return values;
    }();
    return table;
}

} // namespace

int gradientBinExact(int gx, int gy)
{
    float angle = std::atan2(static_cast<float>(gy), static_cast<float>(gx)) * 180.0f / std::numbers::pi_v<float>;
    if (angle < 0)
        angle += 180.0f;
    return static_cast<int>(std::lround(angle)) % BINS;
}

int gradientBin(int gx, int gy)
{
    // The angle from a table of the arctangent over the first octant, folded out by the signs;
    // the library's angle decides where the two could round apart.
    const int ax = std::abs(gx);
    const int ay = std::abs(gy);
    const bool steep = ay > ax;
    const double scaled = (steep ? static_cast<double>(ax) / ay : static_cast<double>(ay) / ax) * ATAN_STEPS;
    const auto step = static_cast<size_t>(scaled);
    const std::array<double, ATAN_STEPS + 2>& table = atanTable();
    double radians = table[step] + (table[step + 1] - table[step]) * (scaled - static_cast<double>(step));
    if (steep)
        radians = std::numbers::pi / 2 - radians;
    if (gx < 0)
        radians = std::numbers::pi - radians;
    double degrees = radians * (180.0 / std::numbers::pi);
    if (gy < 0)
        degrees = 180.0 - degrees;
    // degrees is at least -1e-9 or so: a half up truncates to the rounded value.
    const double halfUp = degrees + 0.5;
    const int rounded = static_cast<int>(halfUp);
    const double fromHalf = halfUp - static_cast<double>(rounded);
    if (fromHalf < NEAR_HALF_DEGREES || fromHalf > 1.0 - NEAR_HALF_DEGREES)
        return gradientBinExact(gx, gy);
    return rounded % BINS;
}

BARVIK_LEAF_LOOP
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
            histogram[static_cast<size_t>(gradientBin(gx, gy))] += magnitude;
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

namespace {

// The turned canvas: each pixel (x, y) takes the grey at the source point turned back by the
// angle, bilinearly interpolated, white where that point is outside the source. The row is split
// in the terms of x (same on every row) and of y, combined as one expression would combine them.
struct Resampler {
    std::span<const uint8_t> greys;
    size_t stride;
    float maxX;
    float maxY;
    const float* cosDx;
    const float* sinDx;

    uint8_t pixel(float sx, float sy) const
    {
        if (!(sx >= 0 && sy >= 0 && sx < maxX && sy < maxY))
            return 255;
        const int x0 = static_cast<int>(sx);
        const int y0 = static_cast<int>(sy);
        const float fx = sx - static_cast<float>(x0);
        const float fy = sy - static_cast<float>(y0);
        const uint8_t* p = greys.data() + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0);
        const float top = p[0] + fx * (p[1] - p[0]);
        const float bottom = p[stride] + fx * (p[stride + 1] - p[stride]);
        return static_cast<uint8_t>(top + fy * (bottom - top) + 0.5f);
    }

    void row(uint8_t* out, size_t width, float sinDy, float cosDy, float halfWidth, float halfHeight) const
    {
        size_t x = 0;
#if defined(__SSE2__)
        // Four pixels at a time, with the same single-precision operations in the same order as
        // pixel(); only the four-grey lookups stay scalar.
        const __m128i zero = _mm_setzero_si128();
        const __m128 vSinDy = _mm_set1_ps(sinDy);
        const __m128 vCosDy = _mm_set1_ps(cosDy);
        const __m128 vHalfWidth = _mm_set1_ps(halfWidth);
        const __m128 vHalfHeight = _mm_set1_ps(halfHeight);
        const __m128 vMaxX = _mm_set1_ps(maxX);
        const __m128 vMaxY = _mm_set1_ps(maxY);
        const __m128 half = _mm_set1_ps(0.5f);
        for (; x + 4 <= width; x += 4) {
            const __m128 sx = _mm_add_ps(_mm_sub_ps(_mm_loadu_ps(cosDx + x), vSinDy), vHalfWidth);
            const __m128 sy = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(sinDx + x), vCosDy), vHalfHeight);
            const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(sx, _mm_setzero_ps()), _mm_cmpge_ps(sy, _mm_setzero_ps())),
                                             _mm_and_ps(_mm_cmplt_ps(sx, vMaxX), _mm_cmplt_ps(sy, vMaxY)));
            const int insideMask = _mm_movemask_ps(inside);
            if (insideMask == 0) {
                std::memset(out + x, 255, 4);
                continue;
            }
            const __m128i x0 = _mm_cvttps_epi32(sx);
            const __m128i y0 = _mm_cvttps_epi32(sy);
            alignas(16) int32_t xs[4];
            alignas(16) int32_t ys[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(xs), x0);
            _mm_store_si128(reinterpret_cast<__m128i*>(ys), y0);
            // The four greys around each inside lane's point (an outside lane reads the first pixel,
            // its grey is replaced below).
            const uint8_t* corner[4];
            for (int lane = 0; lane < 4; ++lane)
                corner[lane] = greys.data()
                               + ((insideMask >> lane) & 1
                                      ? static_cast<size_t>(ys[lane]) * stride + static_cast<size_t>(xs[lane])
                                      : 0);
            const auto gather = [&](size_t offset) {
                return _mm_setr_epi32(corner[0][offset], corner[1][offset], corner[2][offset], corner[3][offset]);
            };
            const __m128i p00 = gather(0);
            const __m128i p01 = gather(1);
            const __m128i p10 = gather(stride);
            const __m128i p11 = gather(stride + 1);
            const __m128 fx = _mm_sub_ps(sx, _mm_cvtepi32_ps(x0));
            const __m128 fy = _mm_sub_ps(sy, _mm_cvtepi32_ps(y0));
            const __m128 top = _mm_add_ps(_mm_cvtepi32_ps(p00), _mm_mul_ps(fx, _mm_cvtepi32_ps(_mm_sub_epi32(p01, p00))));
            const __m128 bottom = _mm_add_ps(_mm_cvtepi32_ps(p10), _mm_mul_ps(fx, _mm_cvtepi32_ps(_mm_sub_epi32(p11, p10))));
            const __m128 value = _mm_add_ps(_mm_add_ps(top, _mm_mul_ps(fy, _mm_sub_ps(bottom, top))), half);
            // Outside lanes become 255; inside values lie in 0..255, so the packs do not saturate.
            __m128i grey = _mm_cvttps_epi32(value);
            grey = _mm_or_si128(_mm_and_si128(_mm_castps_si128(inside), grey),
                                _mm_andnot_si128(_mm_castps_si128(inside), _mm_set1_epi32(255)));
            grey = _mm_packus_epi16(_mm_packs_epi32(grey, zero), zero);
            const auto packed = static_cast<uint32_t>(_mm_cvtsi128_si32(grey));
            std::memcpy(out + x, &packed, 4);
        }
#endif
        for (; x < width; ++x)
            out[x] = pixel(cosDx[x] - sinDy + halfWidth, sinDx[x] + cosDy + halfHeight);
    }
};

} // namespace

BARVIK_LEAF_LOOP
std::shared_ptr<Common::LuminanceSource> rotatedSource(const Common::LuminanceSource& source, float degrees)
{
    const RotationMapping mapping = rotationMapping(source, degrees);
    const int width = source.Width();
    const int height = source.Height();
    const auto outWidth = static_cast<size_t>(mapping.rotatedWidth);
    // Every pixel is written below, white ones included.
    std::vector<uint8_t> rotated(outWidth * static_cast<size_t>(mapping.rotatedHeight));
    const float radians = toRadians(degrees);
    const float cosA = std::cos(radians);
    const float sinA = std::sin(radians);
    const float centreX = static_cast<float>(mapping.rotatedWidth) / 2.0f;
    const float centreY = static_cast<float>(mapping.rotatedHeight) / 2.0f;
    std::vector<float> cosDx(outWidth);
    std::vector<float> sinDx(outWidth);
    for (size_t x = 0; x < outWidth; ++x) {
        const float dx = static_cast<float>(x) - centreX;
        cosDx[x] = cosA * dx;
        sinDx[x] = sinA * dx;
    }
    const Resampler resampler{source.Matrix(), static_cast<size_t>(width), static_cast<float>(width - 1),
                              static_cast<float>(height - 1), cosDx.data(), sinDx.data()};
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    for (int y = 0; y < mapping.rotatedHeight; ++y) {
        const float dy = static_cast<float>(y) - centreY;
        resampler.row(rotated.data() + static_cast<size_t>(y) * outWidth, outWidth, sinA * dy, cosA * dy, halfWidth,
                      halfHeight);
    }
    return Common::RGBLuminanceSource::fromLuminances(std::move(rotated), mapping.rotatedWidth, mapping.rotatedHeight);
}

} // namespace Barvik::PDF417::Internal
