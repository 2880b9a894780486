/*
 * Turns a set of element widths into its rank among the allowed sets. For each element it counts,
 * with combins, the sets that have the same earlier widths and a narrower width there.
 */
#include "barvik/oned/rss/RSSUtils.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

namespace Barvik::OneD::RSS::RSSUtils {

int getRSSvalue(std::span<const int> widths, int maxWidth, bool noNarrow)
{
    const int elements = static_cast<int>(widths.size());
    int n = std::accumulate(widths.begin(), widths.end(), 0);
    int val = 0;
    unsigned narrowMask = 0;
    // narrowMask keeps a bit for each earlier element left at one module. When it is zero under
    // noNarrow, completions with no one-module element are subtracted.
    for (int bar = 0; bar < elements - 1; ++bar) {
        int elmWidth = 1;
        for (narrowMask |= 1u << bar; elmWidth < widths[static_cast<size_t>(bar)];
             ++elmWidth, narrowMask &= ~(1u << bar)) {
            int subVal = combins(n - elmWidth - 1, elements - bar - 2);
            if (noNarrow && narrowMask == 0 && n - elmWidth - (elements - bar - 1) >= elements - bar - 1)
                subVal -= combins(n - elmWidth - (elements - bar), elements - bar - 2);
            if (elements - bar - 1 > 1) {
                int lessVal = 0;
                // Completions whose widest element exceeds maxWidth are taken out, once for each
                // position it could occupy.
                for (int mxwElement = n - elmWidth - (elements - bar - 2); mxwElement > maxWidth; --mxwElement)
                    lessVal += combins(n - elmWidth - mxwElement - 1, elements - bar - 3);
                subVal -= lessVal * (elements - 1 - bar);
            } else if (n - elmWidth > maxWidth) {
                --subVal;
            }
            val += subVal;
        }
        n -= widths[static_cast<size_t>(bar)];
    }
    return val;
}

bool isCountedWidthSet(std::span<const int> widths, int maxWidth, bool noNarrow)
{
    const auto [narrowest, widest] = std::minmax_element(widths.begin(), widths.end());
    return *narrowest >= 1 && *widest <= maxWidth && (!noNarrow || *narrowest == 1);
}

int combins(int n, int r)
{
    const int maxDenom = std::max(r, n - r);
    const int minDenom = std::min(r, n - r);
    int64_t val = 1;
    int j = 1;
    // Dividing while multiplying keeps val a binomial coefficient after each step, so each
    // division is exact and the product stays small.
    for (int i = n; i > maxDenom; --i) {
        val *= i;
        if (j <= minDenom) {
            val /= j;
            ++j;
        }
    }
    while (j <= minDenom) {
        val /= j;
        ++j;
    }
    return static_cast<int>(val);
}

} // namespace Barvik::OneD::RSS::RSSUtils
