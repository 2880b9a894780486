#pragma once
// Binarizes a grey row at twice its resolution, for symbols whose narrow bars are only 1 to 2.5
// pixels wide. At that size a threshold on whole pixels shifts every edge by up to half a pixel,
// a third of a module, and the element widths the readers measure no longer round to the right
// module counts. Interpolating the row (cubic) and cutting the doubled row at its grey edges places
// each edge to half a pixel, so widths come out within a quarter pixel.
//
// The doubled row is only worth reading where bars that narrow can be: mayHoldSmallModules() asks
// for a run of narrow, strong alternations first, which rows of blank paper, noise and
// wide-barred symbols lack.

#include "barvik/common/BitArray.h"
#include "barvik/oned/EdgeRowBinarizer.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Barvik::OneD {

class UpsampledRowBinarizer {
public:
    /// Pixels of the doubled row per pixel of the grey row; pixel i of the doubled row lies at
    /// i / SCALE of the grey row.
    static constexpr int SCALE = 2;

    /// Whether `greys` holds enough strong light-dark alternations at most a few pixels apart for a
    /// symbol with narrow bars of 1 to 2.5 pixels.
    static bool mayHoldSmallModules(std::span<const uint8_t> greys);

    /// Writes the bars of `greys`, interpolated to SCALE times its width, into `row` (resized when
    /// smaller); false when no bar was found. Buffers grow once per width and are reused.
    bool binarize(std::span<const uint8_t> greys, Common::BitArray& row);

private:
    std::vector<uint8_t> upsampled_;
    EdgeRowBinarizer edges_;
};

} // namespace Barvik::OneD
