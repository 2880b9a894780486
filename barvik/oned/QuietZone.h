#pragma once
// Quiet-zone tests that know about the row edge. A symbol printed right at the edge of the image
// has the edge as its quiet zone; but a strip cut out of a larger image (when reading several
// symbols) ends inside other symbols, and a space there, running into the cut, is no quiet zone.
// So where the edge comes before the full quiet zone, the white up to the edge counts only when it
// is wider than any space inside a symbol. (A guard touching the edge is no better: the cut may
// have gone through a bar, leaving any width of it.)

#include "barvik/common/BitArray.h"

namespace Barvik::OneD {

/// Whether the `width` pixels left of `position` are white, or the edge comes first (see above).
inline bool hasQuietZoneBefore(const Common::BitArray& row, int position, int width, int widestInnerSpace)
{
    if (position >= width)
        return row.isRange(position - width, position, false);
    return position > widestInnerSpace && row.isRange(0, position, false);
}

/// Whether the `width` pixels from `position` on are white, or the edge comes first (see above).
inline bool hasQuietZoneAfter(const Common::BitArray& row, int position, int width, int widestInnerSpace)
{
    const int size = row.Size();
    if (position <= size - width)
        return row.isRange(position, position + width, false);
    const int white = size - position;
    return white > widestInnerSpace && row.isRange(position, size, false);
}

} // namespace Barvik::OneD
