#pragma once
// A grid of module states while a QR symbol is being laid out.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Barvik::QrCode::Internal {

/// Cells hold 0 (light), 1 (dark) or EMPTY (not placed yet), row-major, (x, y) = (column, row).
class ByteMatrix {
public:
    static constexpr int8_t EMPTY = 2;

    /// A width x height grid of 0 cells; sides must be positive (the encoder's are 21..177).
    ByteMatrix(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    int8_t get(int x, int y) const { return bytes_[index(x, y)]; }
    int8_t operator()(int x, int y) const { return get(x, y); }
    void set(int x, int y, int8_t value) { bytes_[index(x, y)] = value; }
    void set(int x, int y, int value) { set(x, y, static_cast<int8_t>(value)); }
    void set(int x, int y, bool dark) { set(x, y, static_cast<int8_t>(dark ? 1 : 0)); }
    void clear(int8_t value);

    /// Row y, Width() cells.
    std::span<const int8_t> row(int y) const
    {
        return std::span<const int8_t>(bytes_).subspan(static_cast<size_t>(y) * width_, static_cast<size_t>(width_));
    }
    /// All cells, row after row.
    const std::vector<int8_t>& Array() const { return bytes_; }

    /// " 0" for light, " 1" for dark and two spaces for an empty cell, "\n" after every row.
    std::string ToString() const;

    bool operator==(const ByteMatrix&) const = default;

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    int width_;
    int height_;
    std::vector<int8_t> bytes_;
};

} // namespace Barvik::QrCode::Internal
