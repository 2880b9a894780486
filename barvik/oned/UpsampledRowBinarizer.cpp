#include "barvik/oned/UpsampledRowBinarizer.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>

namespace Barvik::OneD {
namespace {

// A swing between neighbouring extrema smaller than this is noise or print texture; a third of
// the row's range keeps the swings of thin bars blurred to half the contrast of wide ones.
constexpr int MIN_SWING = 32;
constexpr int SWING_SHARE_OF_RANGE_THIRDS = 1;
// Extrema at most this many pixels apart bound an element of 1 to 2.5 pixels per module.
constexpr int MAX_NARROW_DISTANCE = 3;
// Narrow alternations further apart than this belong to different chains: wider than two wide
// elements of a symbol with 2.5-pixel modules (an RSS finder's 8 modules and a 3-module neighbour).
constexpr int MAX_CHAIN_GAP = 32;
// The fewest narrow alternations of a symbol: an EAN-8 has 20 or so thin elements, an RSS-14 more.
constexpr int MIN_NARROW_ALTERNATIONS = 12;
// Pixels kept either side of a chain: its outer wide elements and a quiet zone of about ten
// modules.
constexpr int STRETCH_MARGIN = 32;

} // namespace

void UpsampledRowBinarizer::findSmallModuleStretches(std::span<const uint8_t> greys)
{
    stretches_.clear();
    const int width = static_cast<int>(greys.size());
    if (width < 8)
        return;
    const auto [low, high] = std::minmax_element(greys.begin(), greys.end());
    const int swing = std::max(MIN_SWING, (*high - *low) * SWING_SHARE_OF_RANGE_THIRDS / 3);
    if (*high - *low < 2 * swing)
        return;

    int chainStart = 0;
    int chainEnd = 0;
    int chainLength = 0;
    auto closeChain = [&]() {
        if (chainLength >= MIN_NARROW_ALTERNATIONS) {
            const Stretch stretch{std::max(0, chainStart - STRETCH_MARGIN), std::min(width, chainEnd + STRETCH_MARGIN)};
            if (!stretches_.empty() && stretches_.back().end >= stretch.begin)
                stretches_.back().end = stretch.end;
            else
                stretches_.push_back(stretch);
        }
        chainLength = 0;
    };

    // Walk the extrema with hysteresis: an extremum counts once the row has turned away from it by
    // `swing`.
    bool rising = greys[1] >= greys[0];
    int extreme = greys[0];
    int extremeAt = 0;
    int lastTurnAt = -MAX_NARROW_DISTANCE - 1;
    for (int x = 1; x < width; ++x) {
        const int grey = greys[static_cast<size_t>(x)];
        if (rising ? grey > extreme : grey < extreme) {
            extreme = grey;
            extremeAt = x;
        } else if (rising ? extreme - grey >= swing : grey - extreme >= swing) {
            if (extremeAt - lastTurnAt <= MAX_NARROW_DISTANCE) {
                if (chainLength > 0 && extremeAt - chainEnd > MAX_CHAIN_GAP)
                    closeChain();
                if (chainLength == 0)
                    chainStart = lastTurnAt;
                chainEnd = extremeAt;
                ++chainLength;
            }
            lastTurnAt = extremeAt;
            rising = !rising;
            extreme = grey;
            extremeAt = x;
        }
    }
    closeChain();
}

bool UpsampledRowBinarizer::binarize(std::span<const uint8_t> greys, Common::BitArray& row)
{
    const int width = static_cast<int>(greys.size());
    if (row.Size() < SCALE * width)
        row = Common::BitArray(SCALE * width);
    else
        row.clear();
    findSmallModuleStretches(greys);
    bool anyBar = false;
    for (const Stretch stretch : stretches_)
        anyBar |= thresholdStretch(greys, stretch, row);
    return anyBar;
}

BARVIK_LEAF_LOOP
bool UpsampledRowBinarizer::thresholdStretch(std::span<const uint8_t> greys, Stretch stretch, Common::BitArray& row)
{
    const int width = static_cast<int>(greys.size());
    // Catmull-Rom cubic: the grey row's own pixels at even positions, the midpoints between them at
    // odd ones, (-g[x-1] + 9 g[x] + 9 g[x+1] - g[x+2]) / 16 with the row ends repeated.
    const int length = SCALE * (stretch.end - stretch.begin);
    upsampled_.resize(static_cast<size_t>(length));
    auto grey = [&](int x) { return static_cast<int>(greys[static_cast<size_t>(std::clamp(x, 0, width - 1))]); };
    for (int x = stretch.begin; x < stretch.end; ++x) {
        const auto at = static_cast<size_t>(SCALE * (x - stretch.begin));
        upsampled_[at] = greys[static_cast<size_t>(x)];
        const int midpoint = (9 * (grey(x) + grey(x + 1)) - grey(x - 1) - grey(x + 2) + 8) >> 4;
        upsampled_[at + 1] = static_cast<uint8_t>(std::clamp(midpoint, 0, 255));
    }

    const int blocks = (length + BLOCK_SIZE - 1) / BLOCK_SIZE;
    blockLow_.assign(static_cast<size_t>(blocks), 255);
    blockHigh_.assign(static_cast<size_t>(blocks), 0);
    for (int x = 0; x < length; ++x) {
        const uint8_t value = upsampled_[static_cast<size_t>(x)];
        const auto block = static_cast<size_t>(x / BLOCK_SIZE);
        blockLow_[block] = std::min(blockLow_[block], value);
        blockHigh_[block] = std::max(blockHigh_[block], value);
    }
    const int offset = SCALE * stretch.begin;
    bool anyBar = false;
    for (int block = 0; block < blocks; ++block) {
        int low = 255;
        int high = 0;
        const int last = std::min(blocks - 1, block + NEIGHBOUR_BLOCKS);
        for (int near = std::max(0, block - NEIGHBOUR_BLOCKS); near <= last; ++near) {
            low = std::min(low, static_cast<int>(blockLow_[static_cast<size_t>(near)]));
            high = std::max(high, static_cast<int>(blockHigh_[static_cast<size_t>(near)]));
        }
        // A flat neighbourhood is paper or the inside of a wide bar seen from far off; leave it.
        if (high - low < MIN_SWING)
            continue;
        const int threshold = (low + high) / 2;
        const int end = std::min(length, (block + 1) * BLOCK_SIZE);
        for (int x = block * BLOCK_SIZE; x < end; ++x)
            if (upsampled_[static_cast<size_t>(x)] <= threshold) {
                row.set(offset + x);
                anyBar = true;
            }
    }
    return anyBar;
}

} // namespace Barvik::OneD
