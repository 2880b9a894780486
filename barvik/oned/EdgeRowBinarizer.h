#pragma once
// Thresholds one grey row at its luminance edges rather than at one level: a bar starts at a
// falling and ends at a rising extremum of the smoothed gradient. Edges survive where a single
// threshold per row fails: grey-on-grey print, a brightness ramp along the row, glare over part of
// the symbol. Used by the row readers after the histogram threshold found nothing.

#include "barvik/common/BitArray.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Barvik::OneD {

class EdgeRowBinarizer {
public:
    /// Writes the bars of `greys` into `row` (resized to the row's width when smaller); false when
    /// the row holds no edge strong enough to be a bar. Buffers grow once per width and are reused.
    bool binarize(std::span<const uint8_t> greys, Common::BitArray& row);

private:
    /// Pixels per block of the local edge-strength estimate.
    static constexpr int BLOCK_SIZE = 16;

    std::vector<int> gradient_;
    std::vector<int> blockStrength_;
};

} // namespace Barvik::OneD
