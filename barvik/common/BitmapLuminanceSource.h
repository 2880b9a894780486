#pragma once
// Greys of a host Bitmap (B, G, R, A bytes), computed once at construction.

#include "barvik/common/BaseLuminanceSource.h"
#include "barvik/core/Bitmap.h"

namespace Barvik::Common {

class BitmapLuminanceSource : public BaseLuminanceSource {
public:
    /// Throws ArgumentException for impossible sizes or a pixel buffer shorter than width * height * 4.
    explicit BitmapLuminanceSource(const Bitmap& bitmap);

protected:
    BitmapLuminanceSource(std::vector<uint8_t>&& luminances, int width, int height)
        : BaseLuminanceSource(std::move(luminances), width, height)
    {
    }
    std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                           int height) const override;
};

} // namespace Barvik::Common
