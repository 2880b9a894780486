#pragma once
// The run-length encoding of one binarized row, measured once and walked by every row reader that
// searches for its start pattern: scanning runs from a list is much cheaper than asking the bit
// row for each colour change again in every reader.

#include "barvik/common/BitArray.h"

#include <span>
#include <vector>

namespace Barvik::OneD {

class RowRuns {
public:
    RowRuns() = default;
    explicit RowRuns(const Common::BitArray& row) { assign(row); }

    /// Measures the runs of `row`; the storage is reused from the previous row.
    void assign(const Common::BitArray& row);

    int Width() const { return width_; }
    /// Number of runs; every pixel belongs to one.
    int Count() const { return static_cast<int>(starts_.size()) - 1; }
    /// First pixel of run `index`; Start(Count()) is the row width.
    int Start(int index) const { return starts_[static_cast<size_t>(index)]; }
    int Length(int index) const { return Start(index + 1) - Start(index); }
    bool IsBlack(int index) const { return ((index & 1) == 0) == firstBlack_; }
    /// The run holding pixel `x` (0 <= x < Width()).
    int RunAt(int x) const;

private:
    int width_ = 0;
    bool firstBlack_ = false;
    // Run starts followed by the row width.
    std::vector<int> starts_{0};
};

} // namespace Barvik::OneD
