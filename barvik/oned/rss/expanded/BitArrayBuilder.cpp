/*
 * Packs the pairs' data characters, all but the first pair's left (check) character, into one bit
 * array of 12 bits each, most significant first.
 */
#include "barvik/oned/rss/expanded/BitArrayBuilder.h"

namespace Barvik::OneD::RSS::Expanded::BitArrayBuilder {

Common::BitArray buildBitArray(std::span<const ExpandedPair> pairs)
{
    // With three pairs and the last lacking a right character, this is 3*2-1-1 = 4 characters, so
    // 48 bits.
    int charNumber = static_cast<int>(pairs.size()) * 2 - 1;
    if (pairs.back().MustBeLast())
        --charNumber;
    Common::BitArray binary(12 * charNumber);
    int accPos = 0;
    auto append = [&](int value) {
        for (int i = 11; i >= 0; --i, ++accPos)
            if ((value & (1 << i)) != 0)
                binary.set(accPos);
    };
    append(pairs[0].RightChar->Value);
    for (size_t i = 1; i < pairs.size(); ++i) {
        append(pairs[i].LeftChar.Value);
        if (pairs[i].RightChar)
            append(pairs[i].RightChar->Value);
    }
    return binary;
}

} // namespace Barvik::OneD::RSS::Expanded::BitArrayBuilder
