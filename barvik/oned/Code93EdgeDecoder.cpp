#include "barvik/oned/Code93EdgeDecoder.h"

#include <cstdint>
#include <cstdlib>

namespace Barvik::OneD::Code93Edges {
namespace {

// Largest deviation of one sum from its width, in tenths of a module.
constexpr int64_t MAX_DEVIATION = 7;

} // namespace

namespace {

// The four edge-to-edge sums in tenths of a module (nine modules a character); false when the runs
// are not six or measure nothing.
bool measure(std::span<const int> runs, std::array<int64_t, 4>& measured)
{
    if (runs.size() != 6)
        return false;
    int64_t total = 0;
    for (const int run : runs)
        total += run;
    if (total <= 0)
        return false;
    for (size_t i = 0; i < 4; ++i)
        measured[i] = (int64_t{runs[i] + runs[i + 1]} * 90 + total / 2) / total;
    return true;
}

} // namespace

bool nearEdges(std::span<const int> runs, int encoding)
{
    std::array<int64_t, 4> measured{};
    if (!measure(runs, measured))
        return false;
    const auto widths = edgeWidths(encoding);
    for (size_t i = 0; i < 4; ++i)
        if (std::abs(measured[i] - 10 * int64_t{widths[i]}) > MAX_DEVIATION)
            return false;
    return true;
}

int decodeByEdges(std::span<const int> runs, std::span<const int> encodings)
{
    std::array<int64_t, 4> measured{};
    if (!measure(runs, measured))
        return -1;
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
