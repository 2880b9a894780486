#pragma once
// Code 93 characters read from their edge-to-edge widths: a bar and the space after it, or a space
// and the bar after it, measured between two like edges. Ink spread, blur and the rounding of small
// modules to whole pixels widen bars and narrow spaces alike, so these sums keep their width where
// single runs do not. Every character has its own four sums.

#include <array>
#include <span>

namespace Barvik::OneD::Code93Edges {

/// The four edge-to-edge widths (in modules) of a nine-module pattern, bit 8 the first module.
constexpr std::array<int, 4> edgeWidths(int pattern)
{
    std::array<int, 6> runs{};
    size_t run = 0;
    for (int bit = 8; bit >= 0; --bit) {
        const bool bar = (pattern >> bit) & 1;
        if (bit < 8 && bar != (((pattern >> (bit + 1)) & 1) != 0))
            ++run;
        if (run < runs.size())
            ++runs[run];
    }
    return {runs[0] + runs[1], runs[1] + runs[2], runs[2] + runs[3], runs[3] + runs[4]};
}

/// Index of the character (in the order of `encodings`) whose edge widths are nearest to those the
/// six runs show, or -1. Each sum, scaled to the nine modules of the character, must lie within
/// 0.7 module of its width, and the nearest character must be the only one that near.
int decodeByEdges(std::span<const int> runs, std::span<const int> encodings);

/// Whether the six runs' edge-to-edge widths lie within 0.7 module of those of `encoding`; a quick
/// test before decodeByEdges.
bool nearEdges(std::span<const int> runs, int encoding);

} // namespace Barvik::OneD::Code93Edges
