#pragma once
// The data bits of a sequence of RSS Expanded pairs: every data character but the check character,
// 12 bits each, most significant first.

#include "barvik/common/BitArray.h"
#include "barvik/oned/rss/expanded/ExpandedPair.h"

#include <span>

namespace Barvik::OneD::RSS::Expanded::BitArrayBuilder {

/// Needs at least one pair with a right character.
Common::BitArray buildBitArray(std::span<const ExpandedPair> pairs);

} // namespace Barvik::OneD::RSS::Expanded::BitArrayBuilder
