#pragma once
// The width-set to value routine of the RSS symbologies.

#include <span>

namespace Barvik::OneD::RSS::RSSUtils {

/// The value of a set of element widths (in modules) whose widest element is at most `maxWidth`;
/// with `noNarrow`, sets in which no element is one module wide are not counted.
int getRSSvalue(std::span<const int> widths, int maxWidth, bool noNarrow);

/// Whether `widths` is a set getRSSvalue counts: every element 1 to `maxWidth` modules wide and,
/// with `noNarrow`, one of them one module wide. The value of any other set is that of a counted
/// one (with different widths, so a different checksum share).
bool isCountedWidthSet(std::span<const int> widths, int maxWidth, bool noNarrow);

/// The binomial coefficient n over r (1 when r > n, as the routine above expects).
int combins(int n, int r);

} // namespace Barvik::OneD::RSS::RSSUtils
