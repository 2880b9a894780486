#pragma once
// Greys computed once from raw pixel bytes in one of the BitmapFormat layouts.

#include "barvik/common/BaseLuminanceSource.h"
#include "barvik/core/BitmapFormat.h"

namespace Barvik::Common {

class RGBLuminanceSource : public BaseLuminanceSource {
public:
    /// Converts `rawBytes` (not kept) in `bitmapFormat`. A buffer shorter than the image is
    /// converted as far as it reaches; the remaining greys stay 0. Throws ArgumentException for
    /// impossible sizes, "The bitmap format could not be determined. Please specify the correct
    /// value." when Unknown cannot be guessed, and "The bitmap format isn't supported." for a
    /// value outside the enumeration.
    RGBLuminanceSource(std::span<const uint8_t> rawBytes, int width, int height,
                       BitmapFormat bitmapFormat = BitmapFormat::RGB24);

    /// Greys given directly (Gray8).
    static std::shared_ptr<RGBLuminanceSource> fromLuminances(std::span<const uint8_t> luminances, int width,
                                                              int height);
    /// Greys given directly (Gray8), adopted without a copy; fewer than width * height are padded with 0.
    static std::shared_ptr<RGBLuminanceSource> fromLuminances(std::vector<uint8_t>&& luminances, int width,
                                                              int height);

    /// The layout guessed from the buffer length (1, 2, 3 or 4 bytes per pixel).
    static BitmapFormat DetermineBitmapFormat(std::span<const uint8_t> rawBytes, int width, int height);

protected:
    RGBLuminanceSource(int width, int height) : BaseLuminanceSource(width, height) {}
    RGBLuminanceSource(std::vector<uint8_t>&& luminances, int width, int height)
        : BaseLuminanceSource(std::move(luminances), width, height)
    {
    }

    std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                           int height) const override;
    void CalculateLuminance(std::span<const uint8_t> rawBytes, BitmapFormat bitmapFormat);
};

/// Raw 16-bit 5-6-5 pixels, low byte first.
class RGB565LuminanceSource : public RGBLuminanceSource {
public:
    RGB565LuminanceSource(std::span<const uint8_t> rgb565RawData, int width, int height)
        : RGBLuminanceSource(rgb565RawData, width, height, BitmapFormat::RGB565)
    {
    }

protected:
    RGB565LuminanceSource(std::vector<uint8_t>&& luminances, int width, int height)
        : RGBLuminanceSource(std::move(luminances), width, height)
    {
    }
    std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                           int height) const override;
};

} // namespace Barvik::Common
