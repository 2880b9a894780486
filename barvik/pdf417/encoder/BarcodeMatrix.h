#pragma once
// The modules of a PDF417 symbol, row by row, as the writer lays them out.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Barvik::PDF417::Internal {

class BarcodeRow {
public:
    explicit BarcodeRow(int width) : row_(static_cast<size_t>(width)) {}

    void set(int x, bool black) { row_[static_cast<size_t>(x)] = black ? 1 : 0; }
    /// Writes `width` modules of one colour at the current location and moves past them.
    void addBar(bool black, int width);
    uint8_t operator[](int x) const { return row_[static_cast<size_t>(x)]; }
    int Width() const { return static_cast<int>(row_.size()); }
    /// Every module repeated `scale` times.
    std::vector<uint8_t> getScaledRow(int scale) const;

private:
    std::vector<uint8_t> row_;
    int currentLocation_ = 0;
};

class BarcodeMatrix {
public:
    /// `height` rows of `width` data columns: 17 x width + 69 modules each (start, two row
    /// indicators, stop).
    BarcodeMatrix(int height, int width);

    void set(int x, int y, bool black) { matrix_[static_cast<size_t>(y)].set(x, black); }
    void startRow() { ++currentRow_; }
    BarcodeRow& getCurrentRow() { return matrix_[static_cast<size_t>(currentRow_)]; }
    std::vector<std::vector<uint8_t>> getMatrix() const { return getScaledMatrix(1, 1); }
    /// Rows repeated `yScale` times and modules `xScale` times, the last row first.
    std::vector<std::vector<uint8_t>> getScaledMatrix(int xScale, int yScale) const;
    int Height() const { return static_cast<int>(matrix_.size()); }

private:
    std::vector<BarcodeRow> matrix_;
    int currentRow_ = -1;
};

} // namespace Barvik::PDF417::Internal
