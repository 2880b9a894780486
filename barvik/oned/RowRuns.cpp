#include "barvik/oned/RowRuns.h"

#include "barvik/common/RowRuns.h"

#include <algorithm>

namespace Barvik::OneD {

void RowRuns::assign(const Common::BitArray& row)
{
    width_ = row.Size();
    firstBlack_ = width_ > 0 && row.get(0);
    if (width_ == 0) {
        starts_.assign(1, 0);
        return;
    }
    Common::findRunStarts(row, width_, starts_);
}

int RowRuns::RunAt(int x) const
{
    return static_cast<int>(std::upper_bound(starts_.begin(), starts_.end() - 1, x) - starts_.begin()) - 1;
}

} // namespace Barvik::OneD
