#pragma once
// A luminance source held as an array of greys, with crop, rotation and inversion.

#include "barvik/common/LuminanceSource.h"

namespace Barvik::Common {

class BaseLuminanceSource : public LuminanceSource {
public:
    // Grey = (R * 19562 + G * 38550 + B * 7424) >> 16; the weights sum to 1 << 16.
    static constexpr int RChannelWeight = 19562;
    static constexpr int GChannelWeight = 38550;
    static constexpr int BChannelWeight = 7424;
    static constexpr int ChannelWeight = 16;

    static constexpr uint8_t greyFromRGB(uint32_t r, uint32_t g, uint32_t b)
    {
        return static_cast<uint8_t>((RChannelWeight * r + GChannelWeight * g + BChannelWeight * b) >> ChannelWeight);
    }

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    std::span<const uint8_t> Matrix() const override { return luminances_; }

    bool CropSupported() const override { return true; }
    /// Throws ArgumentException "Crop rectangle does not fit within image data." for a rectangle
    /// outside the image.
    std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;
    bool RotateSupported() const override { return true; }
    std::shared_ptr<LuminanceSource> rotateCounterClockwise() const override;
    bool InversionSupported() const override { return true; }
    std::shared_ptr<LuminanceSource> invert() const override;

protected:
    /// Zeroed greys.
    BaseLuminanceSource(int width, int height);
    /// Copies width * height greys from `luminances` (fewer when it is shorter; the rest stay 0).
    BaseLuminanceSource(std::span<const uint8_t> luminances, int width, int height);
    /// No grey array: for sources that keep their greys elsewhere and override getRow and Matrix.
    BaseLuminanceSource(int width, int height, std::nullptr_t) : LuminanceSource(width, height) {}
    /// Adopts `luminances` (which must hold width * height greys).
    BaseLuminanceSource(std::vector<uint8_t>&& luminances, int width, int height);

    /// A source of the same concrete kind over the given greys.
    virtual std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                                   int height) const = 0;

    std::vector<uint8_t> luminances_;
};

/// Validates a crop rectangle against a width x height image with the library's message.
void checkCropRectangle(int left, int top, int width, int height, int imageWidth, int imageHeight);

} // namespace Barvik::Common
