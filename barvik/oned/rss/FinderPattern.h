#pragma once
// An RSS finder pattern found in a row: its value, its pixel extent in the row as searched, and its
// two ends as points in the coordinates of the unreversed row. Two are equal when their values are.

#include "barvik/core/Result.h"

#include <array>

namespace Barvik::OneD::RSS {

struct FinderPattern {
    int Value = 0;
    /// First pixel of the pattern and the pixel after it, in the row as it was searched.
    std::array<int, 2> StartEnd{};
    ResultPoints Points;

    FinderPattern(int value, std::array<int, 2> startEnd, int start, int end, int rowNumber)
        : Value(value), StartEnd(startEnd),
          Points{ResultPoint(static_cast<float>(start), static_cast<float>(rowNumber)),
                 ResultPoint(static_cast<float>(end), static_cast<float>(rowNumber))}
    {}

    bool operator==(const FinderPattern& other) const { return Value == other.Value; }
    int hashCode() const { return Value; }
};

} // namespace Barvik::OneD::RSS
