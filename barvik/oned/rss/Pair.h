#pragma once
// One half of an RSS-14 symbol (outside and inside character around a finder), with the number of
// times the same half was seen again.

#include "barvik/oned/rss/DataCharacter.h"
#include "barvik/oned/rss/FinderPattern.h"

namespace Barvik::OneD::RSS {

struct Pair : DataCharacter {
    FinderPattern Finder;
    int Count = 0;

    Pair(int value, int checksumPortion, FinderPattern finder)
        : DataCharacter{value, checksumPortion}, Finder(std::move(finder))
    {}

    void incrementCount() { ++Count; }
};

} // namespace Barvik::OneD::RSS
