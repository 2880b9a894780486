/*
 * Holds one column's codewords indexed by image row, with one slot for each row of the bounding
 * box from MinY to MaxY. Rows outside the box are ignored on write and read as empty.
 */
#include "barvik/pdf417/decoder/DetectionResultColumn.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>

namespace Barvik::PDF417::Internal {

// An inverted box gives an empty column rather than a negative size.
DetectionResultColumn::DetectionResultColumn(const BoundingBox& box)
    : box_(box), codewords_(static_cast<size_t>(std::max(0, box.MaxY() - box.MinY() + 1)))
{}

// Example: with MinY 100, image row 103 maps to slot 3, while rows below 100 or past the box give
// -1.
int DetectionResultColumn::imageRowToCodewordIndex(int imageRow) const
{
    const int index = imageRow - box_.MinY();
    return index >= 0 && index < static_cast<int>(codewords_.size()) ? index : -1;
}

void DetectionResultColumn::setCodeword(int imageRow, const Codeword& codeword)
{
    if (const int index = imageRowToCodewordIndex(imageRow); index >= 0)
        codewords_[static_cast<size_t>(index)] = codeword;
}

std::optional<Codeword> DetectionResultColumn::getCodeword(int imageRow) const
{
    const int index = imageRowToCodewordIndex(imageRow);
    return index >= 0 ? codewords_[static_cast<size_t>(index)] : std::nullopt;
}

BARVIK_LEAF_LOOP
std::optional<Codeword> DetectionResultColumn::getCodewordNearby(int imageRow) const
{
    const int index = imageRowToCodewordIndex(imageRow);
    if (index < 0)
        return std::nullopt;
    if (codewords_[static_cast<size_t>(index)])
        return codewords_[static_cast<size_t>(index)];
    const int size = static_cast<int>(codewords_.size());
    // Searches outward one row at a time, above before below, up to MAX_NEARBY_DISTANCE - 1 rows
    // away.
    for (int i = 1; i < MAX_NEARBY_DISTANCE; ++i) {
        if (index - i >= 0 && codewords_[static_cast<size_t>(index - i)])
            return codewords_[static_cast<size_t>(index - i)];
        if (index + i < size && codewords_[static_cast<size_t>(index + i)])
            return codewords_[static_cast<size_t>(index + i)];
    }
    return std::nullopt;
}

} // namespace Barvik::PDF417::Internal
