#pragma once
// Turns what a Python caller hands in (a numpy array of any layout and strides, or the bytes of an
// image file) into packed pixels the reader takes, rejecting what cannot be an image before any
// large allocation.

#include "barvik/core/BitmapFormat.h"

#include <pybind11/numpy.h>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Barvik::Python {

/// Packed rows of `width * channels` bytes, either borrowed from a C-contiguous array (kept alive by
/// the caller's reference) or copied. Safe to use without the GIL while that reference lives.
class PixelView {
public:
    std::span<const uint8_t> pixels() const { return {data_, size_}; }
    int width() const { return width_; }
    int height() const { return height_; }
    BitmapFormat format() const { return format_; }

    /// Validates `array` (uint8, H x W or H x W x 1/3/4, non-empty, within the pixel limit; TypeError
    /// or ValueError otherwise). Copying a strided array is left to `packed()`, which may run
    /// without the GIL.
    static PixelView fromArray(const pybind11::array& array);
    /// Decodes a PNG, JPEG, PGM or PPM file held in memory (ValueError when it is not one).
    static PixelView fromEncoded(std::span<const uint8_t> file);

    /// This view with its pixels packed: itself when already contiguous, else a copy.
    PixelView& packed();

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 1;
    BitmapFormat format_ = BitmapFormat::Gray8;
    // Set for a strided array until packed(): the byte steps between rows, columns and channels.
    bool strided_ = false;
    std::array<std::ptrdiff_t, 3> strides_{};
    std::vector<uint8_t> copy_;
};

} // namespace Barvik::Python
