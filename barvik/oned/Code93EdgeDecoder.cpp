#include "barvik/oned/Code93EdgeDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace Barvik::OneD::Code93Edges {
namespace {

// Largest deviation of one sum from its width, in tenths of a module.
constexpr int64_t MAX_DEVIATION = 7;

} // namespace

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
    // The nearest character; with one pixel of rounding on small modules a sum may be off by
    // more than half a module, so a tie between two characters is no reading.
    int best = -1;
    int64_t bestDistance = 0;
    bool tie = false;
    for (size_t c = 0; c < encodings.size(); ++c) {
        const auto widths = edgeWidths(encodings[c]);
        int64_t distance = 0;
        bool fits = true;
        for (size_t i = 0; i < 4 && fits; ++i) {
            const int64_t deviation = std::abs(measured[i] - 10 * int64_t{widths[i]});
            fits = deviation <= MAX_DEVIATION;
            distance += deviation;
        }
        if (!fits)
            continue;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(c);
            bestDistance = distance;
            tie = false;
        } else if (distance == bestDistance) {
            tie = true;
        }
    }
    if (best >= 0 && !tie)
        return best;
    return -1;
}

} // namespace Barvik::OneD::Code93Edges
