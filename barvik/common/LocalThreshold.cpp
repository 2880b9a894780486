#include "barvik/common/LocalThreshold.h"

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
constexpr int64_t MIN_DEPTH = 3;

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

    // Sum of the window of `radius` about (x, y), cut at the border, and the pixel count `count`
    // it holds (written). `columns` are the window's left and right ends for each x.
    int64_t window(const std::vector<std::pair<size_t, size_t>>& columns, int x, int y, int radius,
                   int64_t& count) const
    {
        const auto [left, right] = columns[static_cast<size_t>(x)];
        const size_t top = static_cast<size_t>(std::max(0, y - radius));
        const size_t bottom = static_cast<size_t>(std::min(height_, y + radius + 1));
        count = static_cast<int64_t>((right - left) * (bottom - top));
        const uint32_t* topRow = sums_.get() + top * stride_;
        const uint32_t* bottomRow = sums_.get() + bottom * stride_;
        return static_cast<int64_t>(bottomRow[right] - topRow[right] - bottomRow[left] + topRow[left]);
    }

    std::vector<std::pair<size_t, size_t>> windowColumns(int radius) const
    {
        std::vector<std::pair<size_t, size_t>> columns(static_cast<size_t>(width_));
        for (int x = 0; x < width_; ++x)
            columns[static_cast<size_t>(x)] = {static_cast<size_t>(std::max(0, x - radius)),
                                               static_cast<size_t>(std::min(width_, x + radius + 1))};
        return columns;
    }

private:
    int width_;
    int height_;
    size_t stride_;
    std::unique_ptr<uint32_t[]> sums_;
};

// Dark pixels set a word at a time, then handed to the matrix.
class Bits {
public:
    Bits(int width, int height)
        : width_(width), height_(height), rowSize_((width + 31) / 32),
          words_(static_cast<size_t>(rowSize_) * static_cast<size_t>(height), 0)
    {}
    void set(int x, int y)
    {
        words_[static_cast<size_t>(y) * static_cast<size_t>(rowSize_) + static_cast<size_t>(x >> 5)] |= 1u << (x & 31);
    }
    BitMatrix take() { return BitMatrix(width_, height_, rowSize_, std::move(words_)); }

private:
    int width_;
    int height_;
    int rowSize_;
    std::vector<uint32_t> words_;
};

// The two source pixels either side of output pixel `out` of the enlarged grid (at source
// position out / 2 - 0.25), within 0 ... size - 1, and the second one's weight in quarters.
struct Neighbours {
    int first;
    int second;
    int64_t secondWeight;
};

Neighbours neighbours(int out, int size)
{
    const int before = out % 2 == 0 ? out / 2 - 1 : out / 2;
    return {std::clamp(before, 0, size - 1), std::clamp(before + 1, 0, size - 1), out % 2 == 0 ? 3 : 1};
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
    const std::vector<std::pair<size_t, size_t>> columns = sums.windowColumns(radius);
    Bits result(width, height);
    for (int y = 0; y < height; ++y) {
        const std::span<const uint8_t> row = greys.subspan(static_cast<size_t>(y) * static_cast<size_t>(width));
        for (int x = 0; x < width; ++x) {
            int64_t count = 0;
            const int64_t sum = sums.window(columns, x, y, radius, count);
            // grey < sum / count - MIN_DEPTH, without division.
            if ((row[static_cast<size_t>(x)] + MIN_DEPTH) * count < sum)
                result.set(x, y);
        }
    }
    return result.take();
}

BitMatrix thresholdLocallyEnlarged(const LuminanceSource& source, int radius)
{
    checkRadius(radius);
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    const WindowSums sums(greys, width, height);
    const auto grey = [&](int x, int y) {
        return static_cast<int64_t>(greys[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
    };
    const std::vector<std::pair<size_t, size_t>> columns = sums.windowColumns(radius);
    Bits result(2 * width, 2 * height);
    std::vector<int64_t> thresholds(static_cast<size_t>(width));
    std::vector<int64_t> counts(static_cast<size_t>(width));
    for (int outY = 0; outY < 2 * height; ++outY) {
        const int sourceY = outY / 2;
        const auto [y0, y1, weightY1] = neighbours(outY, height);
        if (outY % 2 == 0) {
            // 16 times (window mean less the margin) times the window's pixel count, per source column.
            for (int x = 0; x < width; ++x) {
                int64_t& count = counts[static_cast<size_t>(x)];
                const int64_t sum = sums.window(columns, x, sourceY, radius, count);
                thresholds[static_cast<size_t>(x)] = 16 * (sum - MIN_DEPTH * count);
            }
        }
        for (int outX = 0; outX < 2 * width; ++outX) {
            const int sourceX = outX / 2;
            const auto [x0, x1, weightX1] = neighbours(outX, width);
            // 16 times the bilinear grey.
            const int64_t value = (4 - weightY1) * ((4 - weightX1) * grey(x0, y0) + weightX1 * grey(x1, y0)) +
                                  weightY1 * ((4 - weightX1) * grey(x0, y1) + weightX1 * grey(x1, y1));
            if (value * counts[static_cast<size_t>(sourceX)] < thresholds[static_cast<size_t>(sourceX)])
                result.set(outX, outY);
        }
    }
    return result.take();
}

} // namespace Barvik::Common
