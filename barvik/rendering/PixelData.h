#pragma once
// Rendered pixels: 4 bytes per pixel in the order B, G, R, A, rows top to bottom.

#include "barvik/core/Bitmap.h"

#include <cstdint>
#include <vector>

namespace Barvik::Rendering {

class PixelData {
public:
    /// Largest image accepted, in pixels (512 MiB of pixel bytes); larger sizes are rejected
    /// before anything is allocated.
    static constexpr int64_t MAX_PIXELS = int64_t{1} << 27;

    /// Adopts `pixel`, which must hold exactly width * heigth * 4 bytes. Throws ArgumentException
    /// for a negative side, a size above MAX_PIXELS or a buffer of another length.
    PixelData(int width, int heigth, std::vector<uint8_t> pixel);

    int Width() const { return width_; }
    /// The height; the property keeps its historical spelling, `Height()` is the same value.
    int Heigth() const { return heigth_; }
    int Height() const { return heigth_; }
    /// B, G, R, A per pixel, Width() * Heigth() * 4 bytes.
    const std::vector<uint8_t>& Pixel() const { return pixel_; }

    /// A new bitmap of the same size with the pixel bytes copied unchanged.
    Bitmap ToBitmap() const;

private:
    int width_;
    int heigth_;
    std::vector<uint8_t> pixel_;
};

} // namespace Barvik::Rendering
