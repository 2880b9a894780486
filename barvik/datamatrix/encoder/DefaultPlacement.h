#pragma once
// Lays the codewords into the data area (the data regions without borders) in the standard
// diagonal order.

#include "barvik/core/Result.h"

#include <span>
#include <vector>

namespace Barvik::Datamatrix::Encoder {

class DefaultPlacement final {
public:
    /// `codewords`: data then error correction. `numcols` x `numrows` is the data area.
    DefaultPlacement(std::span<const uint8_t> codewords, int numcols, int numrows);

    int Numrows() const { return numrows_; }
    int Numcols() const { return numcols_; }
    /// Per module, row-major: 0 light, 1 dark, 2 not placed.
    const std::vector<uint8_t>& Bits() const { return bits_; }

    bool getBit(int col, int row) const { return bits_[index(col, row)] == 1; }
    bool hasBit(int col, int row) const { return bits_[index(col, row)] < 2; }

    void place();

private:
    size_t index(int col, int row) const { return static_cast<size_t>(row) * static_cast<size_t>(numcols_) + static_cast<size_t>(col); }
    void setBit(int col, int row, bool bit) { bits_[index(col, row)] = bit ? 1 : 0; }
    void module(int row, int col, int pos, int bit);
    void utah(int row, int col, int pos);
    void corner(int which, int pos);

    ByteArray codewords_;
    int numrows_;
    int numcols_;
    std::vector<uint8_t> bits_;
};

} // namespace Barvik::Datamatrix::Encoder
