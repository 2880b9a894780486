/*
 * Hands four half-size crops (top-left, top-right, bottom-left, bottom-right) to the delegate in
 * turn and returns its first result; a centred crop of the same size gets the last try.
 */
#include "barvik/multi/ByQuadrantReader.h"

namespace Barvik::Multi {

std::optional<Result> ByQuadrantReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const int halfWidth = image.Width() / 2;
    const int halfHeight = image.Height() / 2;
    if (halfWidth < 1 || halfHeight < 1)
        return std::nullopt;
    const int quadrants[4][2] = {{0, 0}, {halfWidth, 0}, {0, halfHeight}, {halfWidth, halfHeight}};
    for (const auto& origin : quadrants) {
        BinaryBitmap quadrant = image.crop(origin[0], origin[1], halfWidth, halfHeight);
        if (auto result = delegate_.decode(quadrant, hints))
            return result;
    }
    // For a 100 x 80 image this crops 50 x 40 at (25, 20).
    BinaryBitmap centre = image.crop(halfWidth / 2, halfHeight / 2, halfWidth, halfHeight);
    return delegate_.decode(centre, hints);
}

} // namespace Barvik::Multi
