/*
 * Converts a B, G, R, A bitmap into one grey byte per pixel at construction, and builds derived
 * sources of the same type from greys already computed.
 */
#include "barvik/common/BitmapLuminanceSource.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

BitmapLuminanceSource::BitmapLuminanceSource(const Bitmap& bitmap) : BaseLuminanceSource(bitmap.width, bitmap.height)
{
    const size_t pixels = luminances_.size();
    if (bitmap.pixels.size() / 4 < pixels)
        throw ArgumentException("The bitmap's pixel buffer is shorter than width * height * 4 bytes");
    const uint8_t* pixel = bitmap.pixels.data();
    for (size_t i = 0; i < pixels; ++i, pixel += 4)
        luminances_[i] = greyFromRGB(pixel[2], pixel[1], pixel[0]);
}

std::shared_ptr<LuminanceSource> BitmapLuminanceSource::CreateLuminanceSource(std::vector<uint8_t>&& newLuminances,
                                                                              int width, int height) const
{
    // Uses plain new because std::make_shared cannot reach the protected constructor.
    return std::shared_ptr<BitmapLuminanceSource>(new BitmapLuminanceSource(std::move(newLuminances), width, height));
}

} // namespace Barvik::Common
