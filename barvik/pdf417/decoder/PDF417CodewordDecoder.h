#pragma once
// Turns the 8 measured element widths of a codeword into its 17-module pattern.

#include <array>

namespace Barvik::PDF417::Internal::PDF417CodewordDecoder {

/// The 17-bit pattern (first module in the top bit, 1 = bar) of the element widths in pixels:
/// sampled at module centres when that gives a codeword, else the codeword pattern with the
/// closest width ratios; -1 when there is none.
int getDecodedValue(const std::array<int, 8>& moduleBitCount);

} // namespace Barvik::PDF417::Internal::PDF417CodewordDecoder
