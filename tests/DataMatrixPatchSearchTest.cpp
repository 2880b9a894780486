// The counts the Data Matrix patch searches start from, held against plain pixel-by-pixel
// versions on random images of awkward sizes: dark pixels per grid cell (added up in bit planes
// a word at a time) and the dark patches (joined run by run).

#include "barvik/common/BitMatrix.h"
#include "barvik/datamatrix/detector/CandidateRegions.h"
#include "barvik/datamatrix/detector/DarkComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Barvik;

namespace {

// Random blobs of a few sizes over sparse noise: patches of every size, touching diagonally too.
Common::BitMatrix randomImage(int width, int height, std::mt19937& random)
{
    Common::BitMatrix image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (random() % 9 == 0)
                image.set(x, y);
    const int blobs = width * height / 600;
    for (int i = 0; i < blobs; ++i) {
        const int side = 1 + static_cast<int>(random() % 24);
        const int left = static_cast<int>(random() % static_cast<unsigned>(width));
        const int top = static_cast<int>(random() % static_cast<unsigned>(height));
        image.setRegion(left, top, std::min(side, width - left), std::min(1 + side / 2, height - top));
    }
    return image;
}

struct Patch {
    int minX, minY, maxX, maxY, pixels;
    bool operator==(const Patch&) const = default;
};

// 8-connected patches by flood fill, numbered by their first pixel in row order.
std::vector<Patch> patchesByFloodFill(const Common::BitMatrix& image)
{
    const int width = image.Width();
    const int height = image.Height();
    std::vector<uint8_t> seen(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<Patch> patches;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!image.get(x, y) || seen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)])
                continue;
            Patch patch{x, y, x, y, 0};
            seen[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
            stack.emplace_back(x, y);
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                patch = {std::min(patch.minX, px), std::min(patch.minY, py), std::max(patch.maxX, px),
                         std::max(patch.maxY, py), patch.pixels + 1};
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx;
                        const int ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || !image.get(nx, ny))
                            continue;
                        uint8_t& mark = seen[static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx)];
                        if (mark == 0) {
                            mark = 1;
                            stack.emplace_back(nx, ny);
                        }
                    }
            }
            patches.push_back(patch);
        }
    return patches;
}

} // namespace

TEST(DataMatrixPatchSearch, DarkPixelsPerCellMatchPixelCounts)
{
    std::mt19937 random(7);
    struct Case {
        int width;
        int height;
        int cellSize;
    };
    // Cells that end inside a word, span several words, and leave columns and rows uncounted.
    const Case cases[] = {{70, 50, 3}, {333, 101, 7}, {333, 101, 22}, {1000, 64, 31}, {97, 97, 40}, {640, 40, 33}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "/" + std::to_string(c.cellSize));
        const Common::BitMatrix image = randomImage(c.width, c.height, random);
        const std::vector<int> counts = Datamatrix::Internal::darkPixelsPerCell(image, c.cellSize);
        const int cols = c.width / c.cellSize;
        const int rows = c.height / c.cellSize;
        ASSERT_EQ(counts.size(), static_cast<size_t>(cols * rows));
        for (int cy = 0; cy < rows; ++cy)
            for (int cx = 0; cx < cols; ++cx) {
                int expected = 0;
                for (int y = cy * c.cellSize; y < (cy + 1) * c.cellSize; ++y)
                    for (int x = cx * c.cellSize; x < (cx + 1) * c.cellSize; ++x)
                        expected += image.get(x, y) ? 1 : 0;
                ASSERT_EQ(counts[static_cast<size_t>(cy * cols + cx)], expected) << cx << "," << cy;
            }
    }
}

TEST(DataMatrixPatchSearch, DarkPatchesMatchFloodFill)
{
    std::mt19937 random(11);
    for (const auto& [width, height] : {std::pair{96, 64}, {131, 77}, {300, 200}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Common::BitMatrix image = randomImage(width, height, random);
        constexpr int MIN_SIDE = 5;
        constexpr int MAX_COUNT = 12;
        // Patches from MIN_SIDE up to the image's shorter side each way, most pixels first, ties in
        // row order of their first pixel.
        const int maxSide = std::min(width, height);
        std::vector<Patch> expected;
        for (const Patch& patch : patchesByFloodFill(image)) {
            const int patchWidth = patch.maxX - patch.minX + 1;
            const int patchHeight = patch.maxY - patch.minY + 1;
            if (patchWidth >= MIN_SIDE && patchHeight >= MIN_SIDE && patchWidth <= maxSide && patchHeight <= maxSide)
                expected.push_back(patch);
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Patch& a, const Patch& b) { return a.pixels > b.pixels; });
        if (expected.size() > MAX_COUNT)
            expected.resize(MAX_COUNT);
        ASSERT_FALSE(expected.empty());
        std::vector<Patch> found;
        for (const auto& component : Datamatrix::Internal::findDarkComponents(image, MIN_SIDE, MAX_COUNT))
            found.push_back({component.minX, component.minY, component.maxX, component.maxY, component.pixels});
        EXPECT_EQ(found, expected);
    }
}
