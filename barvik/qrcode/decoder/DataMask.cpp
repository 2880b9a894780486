/*
 * Picks one of eight shared mask objects by number and undoes a mask on a sampled symbol. It does
 * this by XOR-ing a bit pattern, built one 32-bit word at a time, into each row of the matrix.
 */
#include "barvik/qrcode/decoder/DataMask.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <array>

namespace Barvik::QrCode::Internal {

// The masks are function-local statics, built once on the first call, so the returned reference
// stays valid for the rest of the program.
const DataMask& DataMask::forReference(int reference)
{
    static const DataMask000 mask000;
    static const DataMask001 mask001;
    static const DataMask010 mask010;
    static const DataMask011 mask011;
    static const DataMask100 mask100;
    static const DataMask101 mask101;
    static const DataMask110 mask110;
    static const DataMask111 mask111;
    static const std::array<const DataMask*, 8> DATA_MASKS{&mask000, &mask001, &mask010, &mask011,
                                                           &mask100, &mask101, &mask110, &mask111};
    if (reference < 0 || reference > 7)
        throw ArgumentException("");
    return *DATA_MASKS[static_cast<size_t>(reference)];
}

void DataMask::unmaskBitMatrix(Common::BitMatrix& bits, int dimension) const
{
    // Clamping keeps a dimension larger than the matrix from reaching rows or columns that do not
    // exist.
    dimension = std::min({dimension, bits.Width(), bits.Height()});
    // Build each row's mask a word at a time and XOR it in, instead of flipping single bits.
    Common::BitArray row(bits.Width());
    for (int i = 0; i < dimension; ++i) {
        bits.getRow(i, row);
        auto& words = row.Array();
        // Column j sits in bit j & 31 of word j >> 5; for example, column 37 is bit 5 of word 1.
        for (int wordStart = 0; wordStart < dimension; wordStart += 32) {
            uint32_t mask = 0;
            const int wordEnd = std::min(wordStart + 32, dimension);
            for (int j = wordStart; j < wordEnd; ++j) {
                if (isMasked(i, j))
                    mask |= 1u << (j & 31);
            }
            words[static_cast<size_t>(wordStart >> 5)] ^= mask;
        }
        // getRow filled a separate copy, so the changed row must be written back.
        bits.setRow(i, row);
    }
}

} // namespace Barvik::QrCode::Internal
