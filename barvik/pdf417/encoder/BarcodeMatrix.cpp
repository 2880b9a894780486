/*
 * Keeps modules as bytes, 0 for white and 1 for black; rows are filled left to right through
 * addBar and read out scaled, with the bottom row first.
 */
#include "barvik/pdf417/encoder/BarcodeMatrix.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/pdf417/PDF417Common.h"

#include <algorithm>

namespace Barvik::PDF417::Internal {

void BarcodeRow::addBar(bool black, int width)
{
    // A bar that runs past the row's end is cut off, so the location never goes beyond Width().
    const int end = std::min(currentLocation_ + width, Width());
    std::fill(row_.begin() + currentLocation_, row_.begin() + end, black ? 1 : 0);
    currentLocation_ = end;
}

BARVIK_LEAF_LOOP
std::vector<uint8_t> BarcodeRow::getScaledRow(int scale) const
{
    // Output index i copies module i / scale; with scale 2, outputs 0 and 1 both copy module 0.
    std::vector<uint8_t> output(row_.size() * static_cast<size_t>(scale));
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = row_[i / static_cast<size_t>(scale)];
    return output;
}

// Each row holds width + 4 codewords of MODULES_IN_CODEWORD modules (start, two indicators, stop)
// plus one more for the wider stop; width 2 with 17-module codewords gives 103.
BarcodeMatrix::BarcodeMatrix(int height, int width)
    : matrix_(static_cast<size_t>(height),
              BarcodeRow((width + 4) * PDF417Common::MODULES_IN_CODEWORD + 1))
{}

BARVIK_LEAF_LOOP
std::vector<std::vector<uint8_t>> BarcodeMatrix::getScaledMatrix(int xScale, int yScale) const
{
    const size_t height = matrix_.size() * static_cast<size_t>(yScale);
    std::vector<std::vector<uint8_t>> matrixOut(height);
    // Row i lands at height - i - 1: with 2 rows and yScale 2, the copies of row 0 go to indices 3
    // and 2.
    for (size_t i = 0; i < height; ++i)
        matrixOut[height - i - 1] = matrix_[i / static_cast<size_t>(yScale)].getScaledRow(xScale);
    return matrixOut;
}

} // namespace Barvik::PDF417::Internal
