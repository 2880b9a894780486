#include "barvik/common/BlockThreshold.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define BARVIK_BLOCK_THRESHOLD_SSE2 1
#endif

namespace Barvik::Common::BlockThreshold {
namespace {

constexpr int BLOCK_PIXELS_POWER = BLOCK_SIZE_POWER * 2;
constexpr int MAX_BLOCK_SUM = 255 << BLOCK_PIXELS_POWER;

// Grey statistics of one 8x8 block.
struct BlockStats {
    int sum;
    int min;
    int max;
};

// Where block b starts along a side of `length` pixels: the last block is pulled back inside the
// image, overlapping its neighbour, when the side is not a multiple of the block size.
int blockOffset(int block, int length) { return std::min(block << BLOCK_SIZE_POWER, length - BLOCK_SIZE); }

int blockCount(int length) { return (length + BLOCK_SIZE - 1) >> BLOCK_SIZE_POWER; }

// The statistics of the negative image follow from those of the image.
BlockStats inverted(BlockStats stats) { return {MAX_BLOCK_SUM - stats.sum, 255 - stats.max, 255 - stats.min}; }

// The layout of the block grid over an image.
struct Grid {
    std::span<const uint8_t> greys;
    int width;
    int height;
    int subWidth;
    int subHeight;

    const uint8_t* pixel(int x, int y) const
    {
        return greys.data() + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    }
};

BARVIK_LEAF_LOOP
BlockStats portableStats(const Grid& grid, int xoffset, int yoffset)
{
    BlockStats stats{0, 0xFF, 0};
    const uint8_t* pixel = grid.pixel(xoffset, yoffset);
    for (int yy = 0; yy < BLOCK_SIZE; ++yy, pixel += grid.width) {
        for (int xx = 0; xx < BLOCK_SIZE; ++xx) {
            const int value = pixel[xx];
            stats.sum += value;
            stats.min = std::min(stats.min, value);
            stats.max = std::max(stats.max, value);
        }
    }
    return stats;
}

// Fills stats (subWidth x subHeight) block by block.
BARVIK_LEAF_LOOP
void portableBlockStats(const Grid& grid, std::vector<BlockStats>& stats)
{
    for (int by = 0; by < grid.subHeight; ++by) {
        const int yoffset = blockOffset(by, grid.height);
        for (int bx = 0; bx < grid.subWidth; ++bx)
            stats[static_cast<size_t>(by * grid.subWidth + bx)] = portableStats(grid, blockOffset(bx, grid.width), yoffset);
    }
}

// Sets the bits of the 8x8 block at (xoffset, yoffset) whose grey is at most `threshold` (at least
// 255 - threshold when inverted). Bits are only ever added: overlapping edge blocks combine.
BARVIK_LEAF_LOOP
void portableThresholdBlock(const Grid& grid, int xoffset, int yoffset, int threshold, bool invert, BitMatrix& matrix)
{
    const uint8_t* pixel = grid.pixel(xoffset, yoffset);
    for (int y = 0; y < BLOCK_SIZE; ++y, pixel += grid.width) {
        uint32_t mask = 0;
        for (int x = 0; x < BLOCK_SIZE; ++x) {
            const bool black = invert ? 255 - pixel[x] <= threshold : pixel[x] <= threshold;
            mask |= static_cast<uint32_t>(black) << x;
        }
        if (mask != 0)
            matrix.setBits8(xoffset, yoffset + y, mask);
    }
}

BARVIK_LEAF_LOOP
void portableThreshold(const Grid& grid, const std::vector<int>& thresholds, bool invert, BitMatrix& matrix)
{
    for (int by = 0; by < grid.subHeight; ++by) {
        const int yoffset = blockOffset(by, grid.height);
        for (int bx = 0; bx < grid.subWidth; ++bx)
            portableThresholdBlock(grid, blockOffset(bx, grid.width), yoffset,
                                   thresholds[static_cast<size_t>(by * grid.subWidth + bx)], invert, matrix);
    }
}

#if BARVIK_BLOCK_THRESHOLD_SSE2

// Per-lane minimum (maximum) over each half of the register ends up in bytes 0 and 8.
__m128i halfMin(__m128i v)
{
    v = _mm_min_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_min_epu8(v, _mm_srli_si128(v, 2));
    return _mm_min_epu8(v, _mm_srli_si128(v, 1));
}

__m128i halfMax(__m128i v)
{
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    return _mm_max_epu8(v, _mm_srli_si128(v, 1));
}

// Statistics of two horizontally adjacent blocks (16 x 8 pixels) at once; with `single` only the
// left block is loaded (the right half of the result is then meaningless).
template <bool single>
BARVIK_LEAF_LOOP
void vectorStats(const Grid& grid, int xoffset, int yoffset, BlockStats* out)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_set1_epi8(static_cast<char>(0xFF));
    __m128i hi = zero;
    __m128i sum = zero;
    const uint8_t* pixel = grid.pixel(xoffset, yoffset);
    for (int y = 0; y < BLOCK_SIZE; ++y, pixel += grid.width) {
        const __m128i v = single ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel))
                                 : _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
        lo = _mm_min_epu8(lo, v);
        hi = _mm_max_epu8(hi, v);
        sum = _mm_add_epi64(sum, _mm_sad_epu8(v, zero));
    }
    lo = halfMin(lo);
    hi = halfMax(hi);
    out[0] = {_mm_cvtsi128_si32(sum), _mm_extract_epi16(lo, 0) & 0xFF, _mm_extract_epi16(hi, 0) & 0xFF};
    if (!single)
        out[1] = {_mm_extract_epi16(sum, 4), _mm_extract_epi16(lo, 4) & 0xFF, _mm_extract_epi16(hi, 4) & 0xFF};
}

BARVIK_LEAF_LOOP
void vectorBlockStats(const Grid& grid, std::vector<BlockStats>& stats)
{
    for (int by = 0; by < grid.subHeight; ++by) {
        const int yoffset = blockOffset(by, grid.height);
        BlockStats* row = stats.data() + static_cast<size_t>(by * grid.subWidth);
        int bx = 0;
        // Pairs of blocks while both lie on the regular grid.
        for (; (bx + 2) * BLOCK_SIZE <= grid.width; bx += 2)
            vectorStats<false>(grid, bx * BLOCK_SIZE, yoffset, row + bx);
        for (; bx < grid.subWidth; ++bx)
            vectorStats<true>(grid, blockOffset(bx, grid.width), yoffset, row + bx);
    }
}

// The bits of `v` that are black against per-lane thresholds: v <= t, or v >= 255 - t (passed
// as `t`) when inverted.
int blackMask(__m128i v, __m128i t, bool invert)
{
    const __m128i bound = invert ? _mm_max_epu8(v, t) : _mm_min_epu8(v, t);
    return _mm_movemask_epi8(_mm_cmpeq_epi8(bound, v));
}

__m128i thresholdLanes(int left, int right, bool invert)
{
    if (invert) {
        left = 255 - left;
        right = 255 - right;
    }
    return _mm_unpacklo_epi64(_mm_set1_epi8(static_cast<char>(left)), _mm_set1_epi8(static_cast<char>(right)));
}

BARVIK_LEAF_LOOP
void vectorThreshold(const Grid& grid, const std::vector<int>& thresholds, bool invert, BitMatrix& matrix)
{
    for (int by = 0; by < grid.subHeight; ++by) {
        const int yoffset = blockOffset(by, grid.height);
        const int* rowThresholds = thresholds.data() + static_cast<size_t>(by * grid.subWidth);
        int bx = 0;
        for (; (bx + 2) * BLOCK_SIZE <= grid.width; bx += 2) {
            const int xoffset = bx * BLOCK_SIZE;
            const __m128i t = thresholdLanes(rowThresholds[bx], rowThresholds[bx + 1], invert);
            const uint8_t* pixel = grid.pixel(xoffset, yoffset);
            for (int y = 0; y < BLOCK_SIZE; ++y, pixel += grid.width) {
                const auto mask = static_cast<uint32_t>(
                    blackMask(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel)), t, invert));
                if ((mask & 0xFF) != 0)
                    matrix.setBits8(xoffset, yoffset + y, mask & 0xFF);
                if ((mask >> 8) != 0)
                    matrix.setBits8(xoffset + BLOCK_SIZE, yoffset + y, mask >> 8);
            }
        }
        for (; bx < grid.subWidth; ++bx) {
            const int xoffset = blockOffset(bx, grid.width);
            const __m128i t = thresholdLanes(rowThresholds[bx], rowThresholds[bx], invert);
            const uint8_t* pixel = grid.pixel(xoffset, yoffset);
            for (int y = 0; y < BLOCK_SIZE; ++y, pixel += grid.width) {
                const auto mask = static_cast<uint32_t>(
                                      blackMask(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel)), t, invert)) &
                                  0xFF;
                if (mask != 0)
                    matrix.setBits8(xoffset, yoffset + y, mask);
            }
        }
    }
}

#endif

// Black point per block; a flat block is taken as background, thresholded at half its darkest
// grey unless it is as dark as the threshold of its already visited neighbours suggests.
BARVIK_LEAF_LOOP
std::vector<int> blackPoints(const Grid& grid, const std::vector<BlockStats>& stats, bool invert)
{
    std::vector<int> points(stats.size());
    const auto at = [&](int x, int y) { return points[static_cast<size_t>(y * grid.subWidth + x)]; };
    for (int y = 0; y < grid.subHeight; ++y) {
        for (int x = 0; x < grid.subWidth; ++x) {
            BlockStats block = stats[static_cast<size_t>(y * grid.subWidth + x)];
            if (invert)
                block = inverted(block);
            int average = block.sum >> BLOCK_PIXELS_POWER;
            if (block.max - block.min <= MIN_DYNAMIC_RANGE) {
                average = block.min / 2;
                if (y > 0 && x > 0) {
                    const int neighbours = (at(x, y - 1) + (2 * at(x - 1, y)) + at(x - 1, y - 1)) / 4;
                    if (block.min < neighbours)
                        average = neighbours;
                }
            }
            points[static_cast<size_t>(y * grid.subWidth + x)] = average;
        }
    }
    return points;
}

// Each block's threshold: the mean black point of the 5x5 blocks around it, the window held
// inside the grid. Column sums first, so each block costs five additions instead of 25.
BARVIK_LEAF_LOOP
std::vector<int> blockThresholds(const Grid& grid, const std::vector<int>& points)
{
    const auto cap = [](int value, int min, int max) { return value < min ? min : value > max ? max : value; };
    std::vector<int> thresholds(points.size());
    std::vector<int> columnSums(static_cast<size_t>(grid.subWidth));
    for (int y = 0; y < grid.subHeight; ++y) {
        const int top = cap(y, 2, grid.subHeight - 3);
        std::fill(columnSums.begin(), columnSums.end(), 0);
        for (int z = top - 2; z <= top + 2; ++z) {
            const int* row = points.data() + static_cast<size_t>(z * grid.subWidth);
            for (int x = 0; x < grid.subWidth; ++x)
                columnSums[static_cast<size_t>(x)] += row[x];
        }
        for (int x = 0; x < grid.subWidth; ++x) {
            const int left = cap(x, 2, grid.subWidth - 3);
            int sum = 0;
            for (int z = left - 2; z <= left + 2; ++z)
                sum += columnSums[static_cast<size_t>(z)];
            thresholds[static_cast<size_t>(y * grid.subWidth + x)] = sum / 25;
        }
    }
    return thresholds;
}

} // namespace

bool vectorAvailable()
{
#if BARVIK_BLOCK_THRESHOLD_SSE2
    return true;
#else
    return false;
#endif
}

BitMatrix binarize(std::span<const uint8_t> greys, int width, int height, Implementation implementation, bool invert)
{
    const Grid grid{greys, width, height, blockCount(width), blockCount(height)};
    std::vector<BlockStats> stats(static_cast<size_t>(grid.subWidth) * static_cast<size_t>(grid.subHeight));
    const bool vector = implementation == Implementation::Vector && vectorAvailable();
#if BARVIK_BLOCK_THRESHOLD_SSE2
    if (vector)
        vectorBlockStats(grid, stats);
    else
#endif
        portableBlockStats(grid, stats);

    const std::vector<int> thresholds = blockThresholds(grid, blackPoints(grid, stats, invert));
    BitMatrix matrix(width, height);
#if BARVIK_BLOCK_THRESHOLD_SSE2
    if (vector)
        vectorThreshold(grid, thresholds, invert, matrix);
    else
#endif
        portableThreshold(grid, thresholds, invert, matrix);
    return matrix;
}

} // namespace Barvik::Common::BlockThreshold
