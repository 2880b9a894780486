#pragma once
// A fixed two-dimensional grid of bits, row-major, (width + 31) / 32 words per row:
// bit (x, y) lives in word y * rowSize + (x >> 5) at position x & 31. A set bit is black.

#include "barvik/common/BitArray.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Common {

class BitMatrix {
public:
    /// Largest number of bits a matrix may hold; larger sizes are rejected before allocating.
    static constexpr int64_t MAX_BITS = int64_t{1} << 31;

    /// Square matrix. Throws ArgumentException "Both dimensions must be greater than 0" for a
    /// dimension below 1, and for sizes above MAX_BITS.
    explicit BitMatrix(int dimension);
    BitMatrix(int width, int height);
    /// Adopts a word array of rowSize * height words.
    BitMatrix(int width, int height, int rowSize, std::vector<uint32_t> bits);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int RowSize() const { return rowSize_; }
    /// The side of a square matrix; throws "Can't call getDimension() on a non-square matrix".
    int Dimension() const;

    /// Bit (x, y); 0 <= x < Width(), 0 <= y < Height().
    bool get(int x, int y) const { return (bits_[index(x, y)] >> (x & 31)) & 1u; }
    bool operator()(int x, int y) const { return get(x, y); }
    /// Sets bit (x, y) (there is no clearing single-bit write: use flip or clear).
    void set(int x, int y) { bits_[index(x, y)] |= 1u << (x & 31); }
    void flip(int x, int y) { bits_[index(x, y)] ^= 1u << (x & 31); }
    /// Sets the bits x + i of row y for every set bit i of `mask8` (0 <= i < 8); all of them must lie
    /// inside the matrix. Lets binarizers write a block row at once.
    void setBits8(int x, int y, uint32_t mask8)
    {
        const size_t word = index(x, y);
        const int shift = x & 31;
        bits_[word] |= mask8 << shift;
        if (shift > 24)
            bits_[word + 1] |= mask8 >> (32 - shift);
    }
    void clear();
    /// Sets left <= x < left + width, top <= y < top + height.
    void setRegion(int left, int top, int width, int height);

    /// Row y; `row` is reused (and cleared) when it holds at least Width() bits.
    BitArray& getRow(int y, BitArray& row) const;
    BitArray getRow(int y) const;
    /// Copies the first RowSize() words of `row` into row y.
    void setRow(int y, const BitArray& row);
    void rotate180();

    /// {left, top, right - left, bottom - top} of the set bits, where right and bottom are the
    /// coordinates of the outermost set bits; nullopt when no bit is set.
    std::optional<std::array<int, 4>> getEnclosingRectangle() const;
    std::optional<std::array<int, 2>> getTopLeftOnBit() const;
    std::optional<std::array<int, 2>> getBottomRightOnBit() const;

    const std::vector<uint32_t>& words() const { return bits_; }

    bool Equals(const BitMatrix& other) const;
    bool operator==(const BitMatrix& other) const { return Equals(other); }
    int32_t GetHashCode() const;
    /// "X " for a set bit, two spaces for a clear one, "\n" after every row.
    std::string ToString() const { return ToString("X ", "  "); }
    std::string ToString(std::string_view setString, std::string_view unsetString,
                         std::string_view lineSeparator = "\n") const;
    BitMatrix Clone() const { return *this; }

    /// Reads a matrix written as ToString(setString, unsetString) writes it (rows separated by
    /// line breaks); nullopt for malformed text. Handy for fixtures.
    static std::optional<BitMatrix> parse(std::string_view text, std::string_view setString,
                                          std::string_view unsetString);

private:
    size_t index(int x, int y) const
    {
        return static_cast<size_t>(y) * static_cast<size_t>(rowSize_) + (static_cast<size_t>(x) >> 5);
    }

    int width_ = 0;
    int height_ = 0;
    int rowSize_ = 0;
    std::vector<uint32_t> bits_;
};

} // namespace Barvik::Common
