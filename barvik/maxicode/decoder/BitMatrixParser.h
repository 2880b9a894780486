#pragma once
// Reads the 144 six-bit codewords out of a sampled 30 x 33 MaxiCode module grid.

#include "barvik/common/BitMatrix.h"

#include <array>
#include <cstdint>

namespace Barvik::Maxicode::Internal {

class BitMatrixParser final {
public:
    static constexpr int MATRIX_WIDTH = 30;
    static constexpr int MATRIX_HEIGHT = 33;
    static constexpr int CODEWORD_COUNT = 144;

    /// Marks in BITNR for modules without a message bit: orientation modules that are always
    /// light, orientation and top-right corner modules that are always dark, and the central finder.
    static constexpr int LIGHT_MODULE = -1;
    static constexpr int DARK_MODULE = -2;
    static constexpr int FINDER_MODULE = -3;

    /// Entry [y][x]: the number n (0-863) of the message bit that module (x, y) carries; bit n is
    /// bit 5 - (n mod 6) of codeword n / 6. Negative: no message bit (see the marks above).
    static const std::array<std::array<int16_t, MATRIX_WIDTH>, MATRIX_HEIGHT>& BITNR();

    /// `bitMatrix` must be at least 30 x 33; only that corner is read.
    explicit BitMatrixParser(const Common::BitMatrix& bitMatrix) : bitMatrix_(bitMatrix) {}

    std::array<uint8_t, CODEWORD_COUNT> readCodewords() const;

private:
    const Common::BitMatrix& bitMatrix_;
};

} // namespace Barvik::Maxicode::Internal
