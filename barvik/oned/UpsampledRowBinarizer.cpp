#include "barvik/oned/UpsampledRowBinarizer.h"

#include <algorithm>

namespace Barvik::OneD {
namespace {

// A swing between neighbouring extrema smaller than this is noise or print texture; a third of
// the row's range keeps the swings of thin bars blurred to half the contrast of wide ones.
constexpr int MIN_SWING = 32;
constexpr int SWING_SHARE_OF_RANGE_THIRDS = 1;
// Extrema at most this many pixels apart bound an element of 1 to 2.5 pixels per module.
constexpr int MAX_NARROW_DISTANCE = 3;
// The fewest narrow alternations of a symbol: an EAN-8 has 20 or so thin elements, an RSS-14 more.
constexpr int MIN_NARROW_ALTERNATIONS = 12;

} // namespace

bool UpsampledRowBinarizer::mayHoldSmallModules(std::span<const uint8_t> greys)
{
    if (greys.size() < 8)
        return false;
    const auto [low, high] = std::minmax_element(greys.begin(), greys.end());
    const int swing = std::max(MIN_SWING, (*high - *low) * SWING_SHARE_OF_RANGE_THIRDS / 3);
    if (*high - *low < 2 * swing)
        return false;

    // Walk the extrema with hysteresis: an extremum counts once the row has turned away from it by
    // `swing`.
    const int width = static_cast<int>(greys.size());
    bool rising = greys[1] >= greys[0];
    int extreme = greys[0];
    int extremeAt = 0;
    int lastTurnAt = -MAX_NARROW_DISTANCE - 1;
    int narrow = 0;
    for (int x = 1; x < width; ++x) {
        const int grey = greys[static_cast<size_t>(x)];
        if (rising ? grey > extreme : grey < extreme) {
            extreme = grey;
            extremeAt = x;
        } else if (rising ? extreme - grey >= swing : grey - extreme >= swing) {
            if (extremeAt - lastTurnAt <= MAX_NARROW_DISTANCE && ++narrow >= MIN_NARROW_ALTERNATIONS)
                return true;
            lastTurnAt = extremeAt;
            rising = !rising;
            extreme = grey;
            extremeAt = x;
        }
    }
    return false;
}

bool UpsampledRowBinarizer::binarize(std::span<const uint8_t> greys, Common::BitArray& row)
{
    const int width = static_cast<int>(greys.size());
    if (width < 2)
        return false;
    // Catmull-Rom cubic: the grey row's own pixels at even positions, the midpoints between them at
    // odd ones, (-g[x-1] + 9 g[x] + 9 g[x+1] - g[x+2]) / 16 with the row ends repeated.
    upsampled_.resize(static_cast<size_t>(SCALE * width));
    auto grey = [&](int x) { return static_cast<int>(greys[static_cast<size_t>(std::clamp(x, 0, width - 1))]); };
    for (int x = 0; x < width; ++x) {
        upsampled_[static_cast<size_t>(SCALE * x)] = greys[static_cast<size_t>(x)];
        const int midpoint = (9 * (grey(x) + grey(x + 1)) - grey(x - 1) - grey(x + 2) + 8) >> 4;
        upsampled_[static_cast<size_t>(SCALE * x + 1)] = static_cast<uint8_t>(std::clamp(midpoint, 0, 255));
    }
    return thresholdLocally(row);
}

bool UpsampledRowBinarizer::thresholdLocally(Common::BitArray& row)
{
    const int width = static_cast<int>(upsampled_.size());
    if (row.Size() < width)
        row = Common::BitArray(width);
    else
        row.clear();
    const int blocks = (width + BLOCK_SIZE - 1) / BLOCK_SIZE;
    blockLow_.assign(static_cast<size_t>(blocks), 255);
    blockHigh_.assign(static_cast<size_t>(blocks), 0);
    for (int x = 0; x < width; ++x) {
        const uint8_t grey = upsampled_[static_cast<size_t>(x)];
        const auto block = static_cast<size_t>(x / BLOCK_SIZE);
        blockLow_[block] = std::min(blockLow_[block], grey);
        blockHigh_[block] = std::max(blockHigh_[block], grey);
    }
    bool anyBar = false;
    for (int block = 0; block < blocks; ++block) {
        int low = 255;
        int high = 0;
        for (int near = std::max(0, block - NEIGHBOUR_BLOCKS); near <= std::min(blocks - 1, block + NEIGHBOUR_BLOCKS); ++near) {
            low = std::min(low, static_cast<int>(blockLow_[static_cast<size_t>(near)]));
            high = std::max(high, static_cast<int>(blockHigh_[static_cast<size_t>(near)]));
        }
        if (high - low < MIN_SWING)
            continue;
        const int threshold = (low + high + 1) / 2;
        const int end = std::min(width, (block + 1) * BLOCK_SIZE);
        for (int x = block * BLOCK_SIZE; x < end; ++x)
            if (upsampled_[static_cast<size_t>(x)] < threshold) {
                row.set(x);
                anyBar = true;
            }
    }
    return anyBar;
}

} // namespace Barvik::OneD
