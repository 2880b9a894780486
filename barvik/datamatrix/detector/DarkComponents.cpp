#include "barvik/datamatrix/detector/DarkComponents.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <numeric>

namespace Barvik::Datamatrix::Internal {

namespace {

// Pieces smaller than this stay out of a patch's outline.
constexpr int MIN_PIECE_PIXELS = 3;
// A piece joins a patch when its box is at least this fraction of the patch's size.
constexpr int MIN_PIECE_SHARE = 20;

using Run = DarkComponentScratch::Run;
using Box = DarkComponentScratch::Box;

// Dark runs of all rows in row order, found a word at a time; the words of noise cells count as
// light.
void darkRuns(const Common::BitMatrix& image, const NoiseCells* noise, std::vector<Run>& runs,
              std::vector<size_t>& rowStart)
{
    const int width = image.Width();
    const int height = image.Height();
    const int rowWords = (width + 31) / 32;
    const std::vector<uint32_t>& words = image.words();
    runs.clear();
    rowStart.assign(static_cast<size_t>(height) + 1, 0);
    for (int y = 0; y < height; ++y) {
        rowStart[static_cast<size_t>(y)] = runs.size();
        const uint32_t* row = &words[static_cast<size_t>(y) * static_cast<size_t>(rowWords)];
        const uint8_t* noisy = noise != nullptr ? noise->rowFlags(y) : nullptr;
        int runBegin = -1;
        uint32_t previousTop = 0; // the last pixel of the word before, in bit 0
        for (int w = 0; w < rowWords; ++w) {
            const uint32_t word = noisy != nullptr && noisy[w] != 0 ? 0u : row[w];
            // A bit for each pixel whose colour differs from the pixel before it (left of the
            // row counts as light); past the width nothing changes.
            uint32_t changes = word ^ ((word << 1) | previousTop);
            previousTop = word >> 31;
            const int base = w * 32;
            if (width - base < 32)
                changes &= (1u << (width - base)) - 1u;
            // Changes alternate between the start of a dark run and the pixel after its end.
            while (changes != 0) {
                const int x = base + std::countr_zero(changes);
                changes &= changes - 1;
                if (runBegin < 0) {
                    runBegin = x;
                } else {
                    runs.push_back({y, runBegin, x - 1});
                    runBegin = -1;
                }
            }
        }
        if (runBegin >= 0)
            runs.push_back({y, runBegin, width - 1});
    }
    rowStart[static_cast<size_t>(height)] = runs.size();
}

uint32_t findRoot(std::vector<uint32_t>& parent, uint32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

} // namespace

std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix& image, int minSide, int maxCount)
{
    DarkComponentScratch scratch;
    return findDarkComponents(image, minSide, maxCount, scratch);
}

std::vector<DarkComponent> findDarkComponents(const Common::BitMatrix& image, int minSide, int maxCount,
                                              DarkComponentScratch& scratch, const NoiseCells* noise)
{
    std::vector<size_t>& rowStart = scratch.rowStart_;
    std::vector<Run>& runs = scratch.runs_;
    darkRuns(image, noise, runs, rowStart);
    std::vector<uint32_t>& parent = scratch.parent_;
    parent.resize(runs.size());
    std::iota(parent.begin(), parent.end(), uint32_t{0});

    // Runs touching (diagonally included) on neighbouring rows join; both rows are sorted by x.
    for (int y = 1; y < image.Height(); ++y) {
        size_t above = rowStart[static_cast<size_t>(y) - 1];
        const size_t aboveEnd = rowStart[static_cast<size_t>(y)];
        for (size_t i = rowStart[static_cast<size_t>(y)]; i < rowStart[static_cast<size_t>(y) + 1]; ++i) {
            const int x0 = runs[i].x0;
            const int x1 = runs[i].x1;
            while (above < aboveEnd && runs[above].x1 + 1 < x0)
                ++above;
            // Run i's root, kept up to date across its joins (a union hangs the larger root under
            // the smaller, so a root is always its component's first run).
            uint32_t a = static_cast<uint32_t>(i);
            for (size_t j = above; j < aboveEnd && runs[j].x0 <= x1 + 1; ++j) {
                const uint32_t b = findRoot(parent, static_cast<uint32_t>(j));
                if (a != b) {
                    parent[std::max(a, b)] = std::min(a, b);
                    a = std::min(a, b);
                }
            }
        }
    }

    // A root is its component's first run, so one pass numbers the components in run order.
    std::vector<uint32_t>& label = scratch.label_;
    label.resize(runs.size());
    std::vector<Box>& boxes = scratch.boxes_;
    boxes.clear();
    // A run's parent is an earlier run of its component (or itself, for the root), so its label
    // is already known.
    for (size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        if (parent[i] == i) {
            label[i] = static_cast<uint32_t>(boxes.size());
            boxes.push_back({run.x0, run.y, run.x1, run.y, 0});
        } else {
            label[i] = label[parent[i]];
        }
        Box& box = boxes[label[i]];
        box.minX = std::min(box.minX, run.x0);
        box.maxX = std::max(box.maxX, run.x1);
        box.maxY = run.y;
        box.pixels += run.x1 - run.x0 + 1;
    }

    const int maxSide = std::min(image.Width(), image.Height());
    std::vector<size_t> roots;
    for (size_t c = 0; c < boxes.size(); ++c) {
        const Box& box = boxes[c];
        const int boxWidth = box.maxX - box.minX + 1;
        const int boxHeight = box.maxY - box.minY + 1;
        if (boxWidth >= minSide && boxHeight >= minSide && boxWidth <= maxSide && boxHeight <= maxSide)
            roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [&](size_t a, size_t b) { return boxes[a].pixels > boxes[b].pixels; });
    if (roots.size() > static_cast<size_t>(maxCount))
        roots.resize(static_cast<size_t>(maxCount));

    // A light module row can cut a symbol's corner off its finder edges; sizeable pieces lying
    // wholly within a patch's box (a little enlarged) join it. Specks would add nothing to the
    // outline but cost much on busy images.
    std::vector<DarkComponent> components;
    for (const size_t root : roots) {
        const Box& box = boxes[root];
        components.push_back({box.minX, box.minY, box.maxX, box.maxY, box.pixels, {}});
    }
    std::vector<int>& seedOf = scratch.seedOf_;
    seedOf.assign(boxes.size(), -1);
    std::vector<std::pair<size_t, int>> extraMembers; // (root, component) for pieces in several boxes
    for (size_t c = 0; c < components.size(); ++c)
        seedOf[roots[c]] = static_cast<int>(c);
    // Each patch's box grown by its margin, and the smallest side a piece of it may have; plus the
    // box spanning them all, outside which no piece can join.
    std::vector<Box>& reach = scratch.reach_;
    reach.clear();
    Box anyReach{INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0};
    for (const DarkComponent& seed : components) {
        const int seedSide = std::max(seed.maxX - seed.minX, seed.maxY - seed.minY) + 1;
        const int grow = std::max(2, seedSide / 20);
        reach.push_back({seed.minX - grow, seed.minY - grow, seed.maxX + grow, seed.maxY + grow,
                         seedSide / MIN_PIECE_SHARE});
        anyReach = {std::min(anyReach.minX, reach.back().minX), std::min(anyReach.minY, reach.back().minY),
                    std::max(anyReach.maxX, reach.back().maxX), std::max(anyReach.maxY, reach.back().maxY), 0};
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& box = boxes[i];
        if (box.pixels < MIN_PIECE_PIXELS || box.minX < anyReach.minX || box.maxX > anyReach.maxX
            || box.minY < anyReach.minY || box.maxY > anyReach.maxY)
            continue;
        const int pieceSide = std::max(box.maxX - box.minX, box.maxY - box.minY) + 1;
        for (size_t c = 0; c < components.size(); ++c) {
            const Box& within = reach[c];
            if (roots[c] == i)
                continue;
            if (pieceSide >= within.pixels && box.minX >= within.minX && box.maxX <= within.maxX
                && box.minY >= within.minY && box.maxY <= within.maxY) {
                if (seedOf[i] < 0)
                    seedOf[i] = static_cast<int>(c);
                else
                    extraMembers.emplace_back(i, static_cast<int>(c));
            }
        }
    }
    std::stable_sort(extraMembers.begin(), extraMembers.end());

    // Runs come row by row, left to right: a component's first and last run of a row are its ends.
    std::vector<int> lastRow(components.size(), -1);
    std::vector<size_t> lastRun(components.size(), 0);
    const auto flush = [&](size_t c) {
        if (lastRow[c] < 0)
            return;
        const int y = lastRow[c];
        const Run& last = runs[lastRun[c]];
        auto& ends = components[c].rowEnds;
        ends.push_back({last.x1 + 1, y});
        ends.push_back({last.x1 + 1, y + 1});
    };
    const auto addRun = [&](size_t c, size_t i) {
        const Run& run = runs[i];
        if (lastRow[c] != run.y) {
            flush(c);
            components[c].rowEnds.push_back({run.x0, run.y});
            components[c].rowEnds.push_back({run.x0, run.y + 1});
            lastRow[c] = run.y;
        }
        lastRun[c] = i;
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        const size_t root = label[i];
        if (seedOf[root] < 0)
            continue;
        addRun(static_cast<size_t>(seedOf[root]), i);
        auto extra = std::lower_bound(extraMembers.begin(), extraMembers.end(), std::pair<size_t, int>(root, -1));
        for (; extra != extraMembers.end() && extra->first == root; ++extra)
            addRun(static_cast<size_t>(extra->second), i);
    }
    for (size_t c = 0; c < components.size(); ++c)
        flush(c);
    return components;
}

} // namespace Barvik::Datamatrix::Internal
