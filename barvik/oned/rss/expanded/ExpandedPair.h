#pragma once
// One pair of an RSS Expanded symbol: a finder with the data character on its left and, except
// possibly in the last pair, one on its right.

#include "barvik/oned/rss/DataCharacter.h"
#include "barvik/oned/rss/FinderPattern.h"

#include <optional>
#include <vector>

namespace Barvik::OneD::RSS::Expanded {

struct ExpandedPair {
    bool MayBeLast = true;
    DataCharacter LeftChar;
    std::optional<DataCharacter> RightChar;
    FinderPattern Finder;

    bool MustBeLast() const { return !RightChar; }
    bool operator==(const ExpandedPair& other) const
    {
        return LeftChar == other.LeftChar && RightChar == other.RightChar && Finder == other.Finder;
    }
};

/// The pairs read on one stored row.
struct ExpandedRow {
    std::vector<ExpandedPair> Pairs;
    int RowNumber = 0;
    /// Tells stored rows apart across insertions and removals.
    unsigned Serial = 0;
    /// The row's first pair was read as an even-numbered pair (its finder mirrored).
    bool StartsWithEvenPair = false;
};

} // namespace Barvik::OneD::RSS::Expanded
