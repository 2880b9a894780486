/*
 * Validates a rendered image's size and buffer, keeps them, and copies them into a bitmap on
 * request.
 */
#include "barvik/rendering/PixelData.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Rendering {

PixelData::PixelData(int width, int heigth, std::vector<uint8_t> pixel)
    : width_(width), heigth_(heigth), pixel_(std::move(pixel))
{
    // The checks run after the members take the buffer, so a throw destroys the adopted vector.
    if (width < 0 || heigth < 0)
        throw ArgumentException("Pixel data dimensions must not be negative");
    // The product is formed in 64 bits so that, for example, 65536 x 65536 = 2^32 cannot wrap
    // before it is compared with MAX_PIXELS.
    const int64_t pixels = int64_t{width} * heigth;
    if (pixels > MAX_PIXELS)
        throw ArgumentException("Pixel data is too large: " + std::to_string(width) + "x" + std::to_string(heigth));
    // Pixels is at most 2^27 here, so pixels * 4 cannot overflow.
    if (static_cast<int64_t>(pixel_.size()) != pixels * 4)
        throw ArgumentException("The pixel array must hold width x height x 4 bytes");
}

Bitmap PixelData::ToBitmap() const { return Bitmap{width_, heigth_, pixel_}; }

} // namespace Barvik::Rendering
