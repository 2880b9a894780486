#pragma once
// Binarizes a grey row at twice its resolution, for symbols whose narrow bars are only 1 to 2.5
// pixels wide. At that size a threshold on whole pixels shifts every edge by up to half a pixel,
// a third of a module, and the element widths the readers measure no longer round to the right
// module counts. Interpolating the row (cubic) and thresholding the doubled row at the middle of
// its local grey range places each edge to half a pixel, so widths come out within a quarter
// pixel. (Cutting at gradient extrema, as EdgeRowBinarizer does, widens bars of one or two pixels:
// the two edges of a blurred thin bar pull their extrema apart.)
//
// The doubled row is only worth reading where bars that narrow can be: mayHoldSmallModules() asks
// for a run of narrow, strong alternations first, which rows of blank paper, noise and
// wide-barred symbols lack.

#include "barvik/common/BitArray.h"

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
    /// Doubled pixels per block of the local grey range.
    static constexpr int BLOCK_SIZE = 16;
    /// Blocks either side whose range joins a block's: 40 pixels of the grey row, wider than
    /// any element of a symbol with modules up to 2.5 pixels.
    static constexpr int NEIGHBOUR_BLOCKS = 2;

    /// Sets the pixels of the doubled row darker than the middle of the local grey range.
    bool thresholdLocally(Common::BitArray& row);

    std::vector<uint8_t> upsampled_;
    std::vector<uint8_t> blockLow_;
    std::vector<uint8_t> blockHigh_;
};

} // namespace Barvik::OneD
