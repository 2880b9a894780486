#pragma once
// Binarizes a grey row at twice its resolution, for symbols whose narrow bars are only 1 to 2.5
// pixels wide. At that size a threshold on whole pixels shifts every edge by up to half a pixel,
// a third of a module, and the element widths the readers measure no longer round to the right
// module counts. Interpolating the row (cubic) and thresholding the doubled row at the middle of
// its local grey range places each edge to half a pixel, so widths come out within a quarter
// pixel. (Cutting at gradient extrema, as EdgeRowBinarizer does, widens bars of one or two pixels:
// the two edges of a blurred thin bar pull their extrema apart.)
//
// Only stretches of the row where bars that narrow can be are doubled: chains of strong light-dark
// alternations a few pixels apart, with room for a quiet zone either side. Blank paper, noise and
// wide-barred symbols have none, and the rest of the doubled row stays white, so the readers
// walk few runs on rows of clutter.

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

    /// Writes the bars of the small-module stretches of `greys`, interpolated to SCALE times its
    /// width, into `row` (resized when smaller, white elsewhere); false when the row holds no such
    /// stretch. Buffers grow once per width and are reused.
    bool binarize(std::span<const uint8_t> greys, Common::BitArray& row);

private:
    struct Stretch {
        int begin;
        int end;
    };

    /// Doubled pixels per block of the local grey range.
    static constexpr int BLOCK_SIZE = 16;
    /// Blocks either side whose range joins a block's: 40 pixels of the grey row, wider than
    /// any element of a symbol with modules up to 2.5 pixels.
    static constexpr int NEIGHBOUR_BLOCKS = 2;

    /// Fills stretches_ with the parts of `greys` that hold enough narrow, strong alternations for
    /// a symbol with narrow bars of 1 to 2.5 pixels.
    void findSmallModuleStretches(std::span<const uint8_t> greys);
    /// Interpolates `greys` over `stretch` into the doubled row and sets the pixels there darker
    /// than the middle of the local grey range; true when any was.
    bool thresholdStretch(std::span<const uint8_t> greys, Stretch stretch, Common::BitArray& row);

    std::vector<Stretch> stretches_;
    std::vector<uint8_t> upsampled_;
    std::vector<uint8_t> blockLow_;
    std::vector<uint8_t> blockHigh_;
};

} // namespace Barvik::OneD
