#include "barvik/oned/EdgeRowBinarizer.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Barvik::OneD {
namespace {

// A sharp step of one grey level peaks at 3 in the gradient below: an edge of less than about 6
// grey levels is sensor noise.
constexpr int MIN_EDGE_STRENGTH = 18;
// Edges weaker than this share (in 16ths) of the strongest edge nearby are noise or print texture
// inside a bar or space. Thin bars of a blurred symbol keep a third or more of a wide bar's edge.
constexpr int RELATIVE_EDGE_STRENGTH_16THS = 4;

// Sub-pixel position of the extremum at x of the gradient, from a parabola through three values.
float refinedPosition(int x, int before, int at, int after)
{
    const int curvature = before - 2 * at + after;
    if (curvature == 0)
        return static_cast<float>(x);
    const float offset = 0.5f * static_cast<float>(before - after) / static_cast<float>(curvature);
    return static_cast<float>(x) + std::clamp(offset, -0.5f, 0.5f);
}

// First pixel at or after the sub-pixel edge position.
int firstPixelAfter(float edge)
{
    return static_cast<int>(std::ceil(edge));
}

} // namespace

BARVIK_LEAF_LOOP
bool EdgeRowBinarizer::binarize(std::span<const uint8_t> greys, Common::BitArray& row)
{
    const int width = static_cast<int>(greys.size());
    if (row.Size() < width)
        row = Common::BitArray(width);
    else
        row.clear();
    if (width < 5)
        return false;

    // gradient[x] = smooth[x + 1] - smooth[x - 1] with smooth = [1 2 1] * greys, written out so the
    // smoothed row needs no buffer of its own.
    // Only the pixels next to the row ends read clamped neighbours; the rest vectorises.
    gradient_.assign(static_cast<size_t>(width), 0);
    int* gradient = gradient_.data();
    const uint8_t* g = greys.data();
    auto grey = [&](int x) { return static_cast<int>(g[std::clamp(x, 0, width - 1)]); };
    for (const int x : {1, width - 2})
        gradient[x] = grey(x + 2) + 2 * grey(x + 1) - 2 * grey(x - 1) - grey(x - 2);
    for (int x = 2; x < width - 2; ++x)
        gradient[x] = int{g[x + 2]} + 2 * int{g[x + 1]} - 2 * int{g[x - 1]} - int{g[x - 2]};

    const int blocks = (width + BLOCK_SIZE - 1) / BLOCK_SIZE;
    blockStrength_.assign(static_cast<size_t>(blocks), 0);
    for (int block = 0; block < blocks; ++block) {
        int strength = 0;
        for (int x = block * BLOCK_SIZE; x < std::min(width, (block + 1) * BLOCK_SIZE); ++x)
            strength = std::max(strength, std::abs(gradient[x]));
        blockStrength_[static_cast<size_t>(block)] = strength;
    }
    auto threshold = [&](int x) {
        const int block = x / BLOCK_SIZE;
        int nearby = blockStrength_[static_cast<size_t>(block)];
        if (block > 0)
            nearby = std::max(nearby, blockStrength_[static_cast<size_t>(block - 1)]);
        if (block + 1 < blocks)
            nearby = std::max(nearby, blockStrength_[static_cast<size_t>(block + 1)]);
        return std::max(MIN_EDGE_STRENGTH, nearby * RELATIVE_EDGE_STRENGTH_16THS / 16);
    };

    // Walk the gradient's extrema; of consecutive edges of one direction only the strongest counts,
    // so each bar has one start and one end.
    bool barOpen = false;   // the last edge kept fell (light to dark)
    bool haveEdge = false;
    int edgeStrength = 0;
    float edgePosition = 0.0f;
    int barStart = 0;
    bool anyBar = false;
    auto closeEdge = [&]() {
        if (!haveEdge)
            return;
        if (barOpen) {
            barStart = firstPixelAfter(edgePosition);
        } else {
            const int barEnd = std::min(width, firstPixelAfter(edgePosition));
            if (barEnd > barStart) {
                row.setRange(barStart, barEnd);
                anyBar = true;
            }
        }
    };
    for (int x = 1; x < width - 1; ++x) {
        const int at = gradient_[static_cast<size_t>(x)];
        const int magnitude = std::abs(at);
        const int before = gradient_[static_cast<size_t>(x - 1)];
        const int after = gradient_[static_cast<size_t>(x + 1)];
        // An extremum among neighbours of its own direction: at one-pixel runs the neighbour on
        // the other side of the gradient's zero crossing may be larger yet belong to the next edge.
        const bool beforeLarger = (before < 0) == (at < 0) && std::abs(before) > magnitude;
        const bool afterAsLarge = (after < 0) == (at < 0) && std::abs(after) >= magnitude;
        if (beforeLarger || afterAsLarge || magnitude < threshold(x))
            continue;
        const bool falling = at < 0;
        const float position = refinedPosition(x, before, at, after);
        if (haveEdge && falling == barOpen) {
            if (magnitude > edgeStrength) {
                edgeStrength = magnitude;
                edgePosition = position;
            }
            continue;
        }
        closeEdge();
        // A row that starts inside a bar: the first edge rises, the bar runs from the row start.
        if (!haveEdge && !falling)
            barStart = 0;
        haveEdge = true;
        barOpen = falling;
        edgeStrength = magnitude;
        edgePosition = position;
    }
    closeEdge();
    if (haveEdge && barOpen && barStart < width) {
        // A bar running into the row end.
        row.setRange(barStart, width);
        anyBar = true;
    }
    return anyBar;
}

} // namespace Barvik::OneD
