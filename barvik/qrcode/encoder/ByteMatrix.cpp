/*
 * Builds a width by height grid of zero cells, can refill every cell with one value, and prints
 * the grid row by row as text.
 */
#include "barvik/qrcode/encoder/ByteMatrix.h"

#include <algorithm>

namespace Barvik::QrCode::Internal {

ByteMatrix::ByteMatrix(int width, int height)
    : width_(width), height_(height), bytes_(static_cast<size_t>(width) * static_cast<size_t>(height), 0)
{}

void ByteMatrix::clear(int8_t value) { std::fill(bytes_.begin(), bytes_.end(), value); }

std::string ByteMatrix::ToString() const
{
    std::string text;
    // Two characters per cell plus one newline per row is the exact length of the output.
    text.reserve(2 * bytes_.size() + static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        for (int8_t cell : row(y))
            text += cell == 0 ? " 0" : cell == 1 ? " 1" : "  ";
        text += '\n';
    }
    return text;
}

} // namespace Barvik::QrCode::Internal
