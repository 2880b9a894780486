#include "barvik/oned/Code93EdgeDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace Barvik::OneD::Code93Edges {

int decodeByEdges(std::span<const int> runs, std::span<const int> encodings)
{
    if (runs.size() != 6)
        return -1;
    int64_t total = 0;
    for (const int run : runs)
        total += run;
    if (total <= 0)
        return -1;
    // Sums in tenths of a module.
    std::array<int64_t, 4> measured{};
    for (size_t i = 0; i < 4; ++i)
        measured[i] = (int64_t{runs[i] + runs[i + 1]} * 90 + total / 2) / total;
    for (size_t c = 0; c < encodings.size(); ++c) {
        const auto widths = edgeWidths(encodings[c]);
        bool fits = true;
        for (size_t i = 0; i < 4 && fits; ++i)
            fits = std::abs(measured[i] - 10 * int64_t{widths[i]}) <= 4;
        if (fits)
            return static_cast<int>(c);
    }
    return -1;
}

} // namespace Barvik::OneD::Code93Edges
