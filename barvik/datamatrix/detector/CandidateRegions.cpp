#include "barvik/datamatrix/detector/CandidateRegions.h"

#include "barvik/common/PopcountDispatch.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace Barvik::Datamatrix::Internal {

namespace {

// A cell is "mixed" when between these shares of its pixels are dark: a symbol's modules are
// about half dark, plain background and solid shapes are not.
constexpr int MIN_DARK_PERCENT = 15;
constexpr int MAX_DARK_PERCENT = 85;
// Cells along the shorter image side.
constexpr int CELLS_ACROSS = 48;

// Set bits of pixels [begin, end) of a matrix row, a word at a time.
__attribute__((always_inline)) inline int countDark(const uint32_t* row, int begin, int end)
{
    int count = 0;
    for (int x = begin; x < end;) {
        const int bit = x & 31;
        const int take = std::min(32 - bit, end - x);
        const uint32_t mask = take == 32 ? ~0u : ((1u << take) - 1u) << bit;
        count += std::popcount(row[x >> 5] & mask);
        x += take;
    }
    return count;
}

} // namespace

std::vector<int> darkPixelsPerCell(const Common::BitMatrix& image, int cellSize)
{
    const int cols = image.Width() / cellSize;
    const int rows = image.Height() / cellSize;
    // The rows of a band of cells are added up per pixel column first, in bit planes (plane p
    // holds bit p of each column's count, added to as a ripple-carry counter a word at a time);
    // a cell then counts its columns' bits plane by plane, instead of row by row.
    std::vector<int> dark(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    const std::vector<uint32_t>& words = image.words();
    const auto rowWords = static_cast<size_t>(image.RowSize());
    const int planes = std::bit_width(static_cast<unsigned>(cellSize));
    std::vector<uint32_t> columnCounts(static_cast<size_t>(planes) * rowWords);
    std::vector<uint32_t> carries(rowWords);
    Common::withFastPopcount([&]() __attribute__((always_inline)) {
        for (int band = 0; band < rows; ++band) {
            std::fill(columnCounts.begin(), columnCounts.end(), 0u);
            for (int y = band * cellSize; y < (band + 1) * cellSize; ++y) {
                const uint32_t* row = &words[static_cast<size_t>(y) * rowWords];
                std::copy(row, row + rowWords, carries.begin());
                // Plane by plane over the whole row, so that the loop runs on vectors.
                uint32_t* __restrict carry = carries.data();
                for (int plane = 0; plane < planes; ++plane) {
                    uint32_t* __restrict bits = &columnCounts[static_cast<size_t>(plane) * rowWords];
                    for (size_t w = 0; w < rowWords; ++w) {
                        const uint32_t before = bits[w];
                        bits[w] = before ^ carry[w];
                        carry[w] &= before;
                    }
                }
            }
            int* bandCounts = &dark[static_cast<size_t>(band) * static_cast<size_t>(cols)];
            for (int plane = 0; plane < planes; ++plane) {
                const uint32_t* bits = &columnCounts[static_cast<size_t>(plane) * rowWords];
                for (int cx = 0; cx < cols; ++cx)
                    bandCounts[cx] += countDark(bits, cx * cellSize, (cx + 1) * cellSize) << plane;
            }
        }
    });
    return dark;
}

std::vector<CandidateRegion> findCandidateRegions(const Common::BitMatrix& image, int maxRegions)
{
    const int width = image.Width();
    const int height = image.Height();
    const int cellSize = std::max(3, std::min(width, height) / CELLS_ACROSS);
    const int cols = width / cellSize;
    const int rows = height / cellSize;
    if (cols < 3 || rows < 3)
        return {};

    const std::vector<int> dark = darkPixelsPerCell(image, cellSize);
    const int cellPixels = cellSize * cellSize;
    std::vector<uint8_t> mixed(dark.size());
    for (size_t i = 0; i < dark.size(); ++i) {
        const int percent = dark[i] * 100 / cellPixels;
        mixed[i] = percent >= MIN_DARK_PERCENT && percent <= MAX_DARK_PERCENT;
    }

    // Flood fill the mixed cells into 4-connected patches.
    std::vector<CandidateRegion> regions;
    std::vector<int> areas;
    std::vector<size_t> stack;
    for (size_t start = 0; start < mixed.size(); ++start) {
        if (mixed[start] != 1)
            continue;
        int minX = cols, minY = rows, maxX = -1, maxY = -1, area = 0;
        mixed[start] = 2;
        stack.push_back(start);
        while (!stack.empty()) {
            const size_t cell = stack.back();
            stack.pop_back();
            const int cx = static_cast<int>(cell % static_cast<size_t>(cols));
            const int cy = static_cast<int>(cell / static_cast<size_t>(cols));
            minX = std::min(minX, cx);
            maxX = std::max(maxX, cx);
            minY = std::min(minY, cy);
            maxY = std::max(maxY, cy);
            ++area;
            const auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= cols || ny >= rows)
                    return;
                const size_t next = static_cast<size_t>(ny) * static_cast<size_t>(cols) + static_cast<size_t>(nx);
                if (mixed[next] == 1) {
                    mixed[next] = 2;
                    stack.push_back(next);
                }
            };
            visit(cx - 1, cy);
            visit(cx + 1, cy);
            visit(cx, cy - 1);
            visit(cx, cy + 1);
        }
        const int boxWidth = maxX - minX + 1;
        const int boxHeight = maxY - minY + 1;
        // A symbol spans at least 2 cells each way and leaves room for a quiet zone.
        if (boxWidth < 2 || boxHeight < 2 || boxWidth >= cols || boxHeight >= rows)
            continue;
        regions.push_back({(minX + maxX + 1) * cellSize / 2, (minY + maxY + 1) * cellSize / 2, boxWidth * cellSize,
                           boxHeight * cellSize});
        areas.push_back(area);
    }

    std::vector<size_t> order(regions.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return areas[a] > areas[b]; });
    std::vector<CandidateRegion> result;
    for (size_t i = 0; i < order.size() && static_cast<int>(result.size()) < maxRegions; ++i)
        result.push_back(regions[order[i]]);
    return result;
}

} // namespace Barvik::Datamatrix::Internal
