#include "barvik/common/LocalThreshold.h"

#include "barvik/common/LeafLoop.h"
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

// The window sums row by row: per column, the sum of the rows the current windows span, kept up to
// date as the rows move down (a row added at the bottom, one dropped at the top), and their running
// sum along the row, of which two entries give a window's sum. Sums wrap around modulo 2^32, which
// leaves a window's sum (far below 2^32) exact.
class WindowSums {
public:
    WindowSums(std::span<const uint8_t> greys, int width, int height, int radius)
        : greys_(greys), width_(width), height_(height), radius_(radius), columns_(static_cast<size_t>(width), 0),
          running_(static_cast<size_t>(width) + 1, 0)
    {}

    // The window sums of row y for every x, and each window's pixel count: the window of `radius`
    // about (x, y), cut at the border. Rows are asked for in increasing order. Windows away from
    // the left and right borders all hold the same count, so those columns take the plain
    // differences, which vectorise.
    template <typename Value>
    BARVIK_LEAF_LOOP
    void windowRow(int y, Value* sums, Value* counts)
    {
        const int radius = radius_;
        const int top = std::max(0, y - radius);
        const int bottom = std::min(height_, y + radius + 1);
        for (; bottomRow_ < bottom; ++bottomRow_)
            addRow(bottomRow_, 1u);
        for (; topRow_ < top; ++topRow_)
            addRow(topRow_, ~0u); // minus the row, modulo 2^32
        uint32_t* running = running_.data();
        for (int x = 0; x < width_; ++x)
            running[x + 1] = running[x] + columns_[static_cast<size_t>(x)];

        const auto rows = static_cast<Value>(bottom - top);
        const auto span = [&](int left, int right) { return static_cast<Value>(running[right] - running[left]); };
        const int innerBegin = std::min(radius, width_);
        const int innerEnd = std::max(innerBegin, width_ - radius - 1);
        for (int x = 0; x < innerBegin; ++x) {
            const int right = std::min(width_, x + radius + 1);
            sums[x] = span(0, right);
            counts[x] = static_cast<Value>(right) * rows;
        }
        const Value innerCount = static_cast<Value>(2 * radius + 1) * rows;
        for (int x = innerBegin; x < innerEnd; ++x) {
            sums[x] = span(x - radius, x + radius + 1);
            counts[x] = innerCount;
        }
        for (int x = innerEnd; x < width_; ++x) {
            const int left = std::max(0, x - radius);
            sums[x] = span(left, width_);
            counts[x] = static_cast<Value>(width_ - left) * rows;
        }
    }

    // The most pixels a window holds.
    int64_t maxCount() const
    {
        return int64_t{std::min(width_, 2 * radius_ + 1)} * int64_t{std::min(height_, 2 * radius_ + 1)};
    }

private:
    // Adds row y, times `factor` (1, or -1 modulo 2^32), to the column sums.
    BARVIK_LEAF_LOOP
    void addRow(int y, uint32_t factor)
    {
        const uint8_t* row = greys_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
        for (size_t x = 0; x < columns_.size(); ++x)
            columns_[x] += factor * row[x];
    }

    std::span<const uint8_t> greys_;
    int width_;
    int height_;
    int radius_;
    int topRow_ = 0;
    int bottomRow_ = 0;
    std::vector<uint32_t> columns_;
    std::vector<uint32_t> running_;
};

// Per-pixel products and sums of one window stay below 2^31 with this many pixels in a window:
// a grey times 16 (enlarged grid) plus the margin, times the count.
constexpr int64_t MAX_INT32_WINDOW = (int64_t{1} << 31) / (16 * (255 + 3 + 1));

template <typename Value>
BARVIK_LEAF_LOOP
BitMatrix thresholdRows(std::span<const uint8_t> greys, WindowSums& sums, int width, int height)
{
    const int rowSize = (width + 31) / 32;
    std::vector<uint32_t> words(static_cast<size_t>(rowSize) * static_cast<size_t>(height));
    std::vector<Value> windowSum(static_cast<size_t>(width));
    std::vector<Value> count(static_cast<size_t>(width));
    std::vector<uint8_t> dark(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        sums.windowRow(y, windowSum.data(), count.data());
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
BARVIK_LEAF_LOOP
BitMatrix thresholdRowsEnlarged(std::span<const uint8_t> greys, WindowSums& sums, int width, int height)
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
            sums.windowRow(sourceY, windowSum.data(), count.data());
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
    WindowSums sums(greys, width, height, radius);
    if (sums.maxCount() <= MAX_INT32_WINDOW)
        return thresholdRows<int32_t>(greys, sums, width, height);
    return thresholdRows<int64_t>(greys, sums, width, height);
}

BitMatrix thresholdLocallyEnlarged(const LuminanceSource& source, int radius)
{
    checkRadius(radius);
    const int width = source.Width();
    const int height = source.Height();
    const std::span<const uint8_t> greys = source.Matrix();
    WindowSums sums(greys, width, height, radius);
    if (sums.maxCount() <= MAX_INT32_WINDOW)
        return thresholdRowsEnlarged<int32_t>(greys, sums, width, height);
    return thresholdRowsEnlarged<int64_t>(greys, sums, width, height);
}

} // namespace Barvik::Common
