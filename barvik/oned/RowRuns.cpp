/*
 * Measures a bit row into alternating run starts, ending with the width, and maps a pixel to its
 * run by binary search.
 */
#include "barvik/oned/RowRuns.h"

#include <algorithm>

namespace Barvik::OneD {

void RowRuns::assign(const Common::BitArray& row)
{
    width_ = row.Size();
    starts_.clear();
    firstBlack_ = width_ > 0 && row.get(0);
    bool black = firstBlack_;
    for (int x = 0; x < width_; black = !black) {
        starts_.push_back(x);
        x = black ? row.getNextUnset(x) : row.getNextSet(x);
    }
    starts_.push_back(width_);
}

int RowRuns::RunAt(int x) const
{
    // The trailing width entry is left out of the search; e.g. starts {0,3,7,10} and x=5:
    // upper_bound over {0,3,7} gives index 2, so run 1.
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end() - 1, x) - starts_.begin()) - 1;
}

} // namespace Barvik::OneD
