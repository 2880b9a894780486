#include "barvik/common/LocalThreshold.h"

#include "barvik/common/PackBits.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Barvik::Common {
namespace {

// Greys this much below the window mean count as dark: smooth shading and flat areas stay light
// instead of turning into blobs, while the faintest symbols worth reading differ by far more.
constexpr int MIN_DEPTH = 3;

// Sums over the rectangle from the origin to each pixel (exclusive), a row and column longer.
// They wrap around modulo 2^32, which leaves the difference of four of them (one window's sum,
// far below 2^32) exact.
class WindowSums {
public:
    WindowSums(std::span<const uint8_t> greys, int width, int height)
        : width_(width), height_(height), stride_(static_cast<size_t>(width) + 1),
          sums_(new uint32_t[stride_ * (static_cast<size_t>(height) + 1)])
    {
        std::fill_n(sums_.get(), stride_, uint32_t{0});
        for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
            uint32_t rowSum = 0;
            const uint32_t* above = sums_.get() + y * stride_;
            uint32_t* row = sums_.get() + (y + 1) * stride_;
            row[0] = 0;
            for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
                rowSum += greys[y * static_cast<size_t>(width) + x];
                row[x + 1] = above[x + 1] + rowSum;
            }
        }
    }

    // The window sums of row y for every x, and each window's pixel count: the window of `radius`
    // about (x, y), cut at the border. Windows away from the left and right borders all hold the
    // same count, so those columns take the plain differences, which vectorise.
    template <typename Value>
    void windowRow(int y, int radius, Value* sums, Value* counts) const
    {
        const size_t top = static_cast<size_t>(std::max(0, y - radius));
        const size_t bottom = static_cast<size_t>(std::min(height_, y + radius + 1));
        const auto rows = static_cast<Value>(bottom - top);
        const uint32_t* topRow = sums_.get() + top * stride_;
        const uint32_t* bottomRow = sums_.get() + bottom * stride_;
        const auto span = [&](int left, int right) {
            return static_cast<Value>(bottomRow[right] - topRow[right] - bottomRow[left] + topRow[left]);
        };
        const int innerBegin = std::min(radius, width_);
        const int innerEnd = std::max(innerBegin, width_ - radius - 1);
        for (int x = 0; x < innerBegin; ++x) {
            const int left = 0;
            const int right = std::min(width_, x + radius + 1);
            sums[x] = span(left, right);
            counts[x] = static_cast<Value>(right - left) * rows;
        }
        const Value innerCount = static_cast<Value>(2 * radius + 1) * rows;
        for (int x = innerBegin; x < innerEnd; ++x) {
            const size_t left = static_cast<size_t>(x - radius);
            const size_t right = static_cast<size_t>(x + radius + 1);
            sums[x] = static_cast<Value>(bottomRow[right] - topRow[right] - bottomRow[left] + topRow[left]);
            counts[x] = innerCount;
        }
        for (int x = innerEnd; x < width_; ++x) {
            const int left = std::max(0, x - radius);
            const int right = width_;
            sums[x] = span(left, right);
            counts[x] = static_cast<Value>(right - left) * rows;
        }
    }

    // The most pixels a window holds.
    int64_t maxCount(int radius) const
    {
        return int64_t{std::min(width_, 2 * radius + 1)} * int64_t{std::min(height_, 2 * radius + 1)};
    }

private:
    int width_;
    int height_;
    size_t stride_;
    std::unique_ptr<uint32_t[]> sums_;
};

// Per-pixel products and sums of one window stay below 2^31 with this many pixels in a window:
// a grey times 16 (enlarged grid) plus the margin, times the count.
constexpr int64_t MAX_INT32_WINDOW = (int64_t{1} << 31) / (16 * (255 + 3 + 1));

template <typename Value>
BitMatrix thresholdRows(std::span<const uint8_t> greys, const WindowSums& sums, int width, int height, int radius)
{
    const int rowSize = (width + 31) / 32;
    std::vector<uint32_t> words(static_cast<size_t>(rowSize) * static_cast<size_t>(height));
    std::vector<Value> windowSum(static_cast<size_t>(width));
    std::vector<Value> count(static_cast<size_t>(width));
    std::vector<uint8_t> dark(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        sums.windowRow(y, radius, windowSum.data(), count.data());
        const uint8_t* row = greys.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        // grey < sum / count - MIN_DEPTH, without division.
        for (int x = 0; x < width; ++x)
            dark[static_cast<size_t>(x)] = (static_cast<Value>(row[x]) + Value{MIN_DEPTH}) * count[static_cast<size_t>(x)] <
                                           windowSum[static_cast<size_t>(x)];
        packFlags(dark.data(), width, words.data() + static_cast<size_t>(y) * static_cast<size_t>(rowSize));
    }
    return BitMatrix(width, height, rowSize, std::move(words));
}

// The enlarged grid: output pixel 2s + (0|1) lies between source pixels s - 1 and s (weights 1:3)
// or s and s + 1 (3:1), clamped at the border, in both directions. The bilinear grey (times 16)
// is the horizontal interpolation of the rows' vertical interpolation, which is the same sum.
template <typename Value>
BitMatrix thresholdRowsEnlarged(std::span<const uint8_t> greys, const WindowSums& sums, int width, int height,
                                int radius)
{
    const int outWidth = 2 * width;
    const int rowSize = (outWidth + 31) / 32;
    std::vector<uint32_t> words(static_cast<size_t>(rowSize) * static_cast<size_t>(2 * height));
    std::vector<Value> windowSum(static_cast<size_t>(width));
    std::vector<Value> count(static_cast<size_t>(width));
    std::vector<Value> threshold(static_cast<size_t>(width));
    // The vertical interpolation of the row pair, with a copy of the first and last column either
    // side for the clamped neighbours.
    std::vector<Value> column(static_cast<size_t>(width) + 2);
    std::vector<uint8_t> dark(static_cast<size_t>(outWidth));
    const auto at = [&](int x, int y) {
        return static_cast<Value>(greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    };
    for (int outY = 0; outY < 2 * height; ++outY) {
        const int sourceY = outY / 2;
        const int before = outY % 2 == 0 ? sourceY - 1 : sourceY;
        const int y0 = std::clamp(before, 0, height - 1);
        const int y1 = std::clamp(before + 1, 0, height - 1);
        const Value weightY1 = outY % 2 == 0 ? 3 : 1;
        if (outY % 2 == 0) {
            // 16 times (window mean less the margin) times the window's pixel count.
            sums.windowRow(sourceY, radius, windowSum.data(), count.data());
            for (int x = 0; x < width; ++x)
                threshold[static_cast<size_t>(x)] =
                    16 * (windowSum[static_cast<size_t>(x)] - Value{MIN_DEPTH} * count[static_cast<size_t>(x)]);
        }
        Value* vertical = column.data() + 1;
        for (int x = 0; x < width; ++x)
            vertical[x] = (4 - weightY1) * at(x, y0) + weightY1 * at(x, y1);
        vertical[-1] = vertical[0];
        vertical[width] = vertical[width - 1];
        for (int x = 0; x < width; ++x) {
            const Value c = count[static_cast<size_t>(x)];
            const Value t = threshold[static_cast<size_t>(x)];
            dark[static_cast<size_t>(2 * x)] = (vertical[x - 1] + 3 * vertical[x]) * c < t;
            dark[static_cast<size_t>(2 * x + 1)] = (3 * vertical[x] + vertical[x + 1]) * c < t;
        }
        packFlags(dark.data(), outWidth, words.data() + static_cast<size_t>(outY) * static_cast<size_t>(rowSize));
    }
    return BitMatrix(outWidth, 2 * height, rowSize, std::move(words));
}

void checkRadius(int radius)
{
    if (radius < 1)
        throw ArgumentException("Radius must be at least 1.");
}

} // namespace

BitMatrix thresholdLocally(const LuminanceSource& source, int radius)
{
    checkRadius(radius);
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    const WindowSums sums(greys, width, height);
    if (sums.maxCount(radius) <= MAX_INT32_WINDOW)
        return thresholdRows<int32_t>(greys, sums, width, height, radius);
    return thresholdRows<int64_t>(greys, sums, width, height, radius);
}

BitMatrix thresholdLocallyEnlarged(const LuminanceSource& source, int radius)
{
    checkRadius(radius);
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    const WindowSums sums(greys, width, height);
    if (sums.maxCount(radius) <= MAX_INT32_WINDOW)
        return thresholdRowsEnlarged<int32_t>(greys, sums, width, height, radius);
    return thresholdRowsEnlarged<int64_t>(greys, sums, width, height, radius);
}

} // namespace Barvik::Common
