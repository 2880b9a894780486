#pragma once
// The sliding search shared by the start and guard finders of the one-dimensional readers: a
// window of counters.size() runs moves along the row two runs at a time (so its first run keeps
// its colour), and each full window is offered to a test.

#include "barvik/common/BitArray.h"
#include "barvik/oned/RowRuns.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace Barvik::OneD {

/// First and one-past-last pixel of a pattern found in a row.
using PixelRange = std::array<int, 2>;

/// Starting at the first pixel at or after `rowOffset` of the starting colour (white when
/// `whiteFirst`, else black), measures consecutive runs into `counters` (at least 2 of them).
/// Whenever the window is full and the row changes colour after its last run,
/// `test(patternStart, patternEnd)` is called with `counters` holding the window's runs; the first
/// window it accepts is returned. A window ending at the row end is never tested.
/// Runs are measured a word at a time through getNextSet/getNextUnset.
template <typename Test>
std::optional<PixelRange> findRunWindow(const Common::BitArray& row, int rowOffset, bool whiteFirst,
                                        std::span<int> counters, Test&& test)
{
    const int width = row.Size();
    const int last = static_cast<int>(counters.size()) - 1;
    std::fill(counters.begin(), counters.end(), 0);
    int position = whiteFirst ? row.getNextUnset(rowOffset) : row.getNextSet(rowOffset);
    int patternStart = position;
    int counterPosition = 0;
    bool isWhite = whiteFirst;
    while (position < width) {
        const int runEnd = isWhite ? row.getNextSet(position) : row.getNextUnset(position);
        counters[counterPosition] = runEnd - position;
        if (runEnd >= width)
            break;
        if (counterPosition == last) {
            if (test(patternStart, runEnd))
                return PixelRange{patternStart, runEnd};
            patternStart += counters[0] + counters[1];
            std::copy(counters.begin() + 2, counters.end(), counters.begin());
            counters[last - 1] = 0;
            counters[last] = 0;
            --counterPosition;
        } else {
            ++counterPosition;
        }
        isWhite = !isWhite;
        position = runEnd;
    }
    return std::nullopt;
}

/// The same search over a row's measured runs: the same windows are tested in the same order.
template <typename Test>
std::optional<PixelRange> findRunWindow(const RowRuns& runs, int rowOffset, bool whiteFirst, std::span<int> counters,
                                        Test&& test)
{
    const int width = runs.Width();
    const int size = static_cast<int>(counters.size());
    const int count = runs.Count();
    if (rowOffset >= width)
        return std::nullopt;
    int first = runs.RunAt(std::max(0, rowOffset));
    int firstStart = std::max(0, rowOffset);
    if (runs.IsBlack(first) == whiteFirst) {
        ++first;
        if (first >= count)
            return std::nullopt;
        firstStart = runs.Start(first);
    }
    // A window is tested when its last run ends before the row does.
    for (int k = first; k + size < count; k += 2) {
        const int patternStart = k == first ? firstStart : runs.Start(k);
        counters[0] = runs.Start(k + 1) - patternStart;
        for (int i = 1; i < size; ++i)
            counters[static_cast<size_t>(i)] = runs.Length(k + i);
        const int patternEnd = runs.Start(k + size);
        if (test(patternStart, patternEnd))
            return PixelRange{patternStart, patternEnd};
    }
    return std::nullopt;
}

} // namespace Barvik::OneD
