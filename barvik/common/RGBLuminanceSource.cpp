/*
 * Converts raw pixel bytes into one grey per pixel, once, in the constructor; the bytes are not
 * kept. A format of Unknown is first guessed from the bytes per pixel. Each byte layout is
 * described by a ChannelOrder and run through convertPixels with a per-pixel function; layouts
 * with alpha blend over white, and the 16-bit layout is unpacked and widened channel by channel.
 * Each class's CreateLuminanceSource wraps new greys in that same class.
 */
#include "barvik/common/RGBLuminanceSource.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>

namespace Barvik::Common {
namespace {

// Byte offsets of each channel within one pixel.
struct ChannelOrder {
    int bytesPerPixel;
    int r, g, b;
    int alpha; // -1: no alpha channel
};

// Widens a 5-bit channel to 8 bits.
constexpr uint32_t widen5(uint32_t c5) { return (c5 * 527 + 23) >> 6; }

template <typename Convert>
void convertPixels(std::span<const uint8_t> raw, std::vector<uint8_t>& greys, size_t bytesPerPixel, Convert convert)
{
    // Only whole pixels the buffer holds are converted, and no more than the image has: 10 bytes
    // of RGB24 give 3 greys, and bytes beyond the image are ignored.
    const size_t count = std::min(greys.size(), raw.size() / bytesPerPixel);
    const uint8_t* pixel = raw.data();
    for (size_t i = 0; i < count; ++i, pixel += bytesPerPixel)
        greys[i] = convert(pixel);
}

} // namespace

RGBLuminanceSource::RGBLuminanceSource(std::span<const uint8_t> rawBytes, int width, int height,
                                       BitmapFormat bitmapFormat)
    : BaseLuminanceSource(width, height)
{
    CalculateLuminance(rawBytes, bitmapFormat);
}

std::shared_ptr<RGBLuminanceSource> RGBLuminanceSource::fromLuminances(std::span<const uint8_t> luminances, int width,
                                                                       int height)
{
    // Goes through the public converting constructor as Gray8, so the greys are copied.
    return std::make_shared<RGBLuminanceSource>(luminances, width, height, BitmapFormat::Gray8);
}

std::shared_ptr<RGBLuminanceSource> RGBLuminanceSource::fromLuminances(std::vector<uint8_t>&& luminances, int width,
                                                                       int height)
{
    // new rather than make_shared, because this constructor is protected; the vector is adopted by
    // the base.
    return std::shared_ptr<RGBLuminanceSource>(new RGBLuminanceSource(std::move(luminances), width, height));
}

BitmapFormat RGBLuminanceSource::DetermineBitmapFormat(std::span<const uint8_t> rawBytes, int width, int height)
{
    const size_t pixels = checkedPixelCount(width, height);
    // Integer division: 640 x 480 with 921600 bytes gives 3, hence RGB24; fewer bytes than pixels
    // give 0 and throw. Four bytes per pixel always mean RGB32, so alpha and BGR orders are never
    // guessed.
    switch (rawBytes.size() / pixels) {
    case 1: return BitmapFormat::Gray8;
    case 2: return BitmapFormat::RGB565;
    case 3: return BitmapFormat::RGB24;
    case 4: return BitmapFormat::RGB32;
    default:
        throw ArgumentException("The bitmap format could not be determined. Please specify the correct value.");
    }
}

void RGBLuminanceSource::CalculateLuminance(std::span<const uint8_t> rawBytes, BitmapFormat bitmapFormat)
{
    if (bitmapFormat == BitmapFormat::Unknown)
        bitmapFormat = DetermineBitmapFormat(rawBytes, Width(), Height());

    // Captures the span by value and this for luminances_; the alpha offset chooses the blending
    // variant.
    auto colour = [this, rawBytes](ChannelOrder order) {
        if (order.alpha < 0) {
            convertPixels(rawBytes, luminances_, static_cast<size_t>(order.bytesPerPixel), [order](const uint8_t* p) {
                return greyFromRGB(p[order.r], p[order.g], p[order.b]);
            });
        } else {
            convertPixels(rawBytes, luminances_, static_cast<size_t>(order.bytesPerPixel), [order](const uint8_t* p) {
                const uint32_t luminance = greyFromRGB(p[order.r], p[order.g], p[order.b]);
                const uint32_t alpha = p[order.alpha];
                // Blend over white so that transparent pixels read as background.
                return static_cast<uint8_t>(((luminance * alpha) >> 8) + ((255 * (255 - alpha)) >> 8));
            });
        }
    };

    switch (bitmapFormat) {
    case BitmapFormat::Gray8:
        // Gray8 needs no conversion; the copy stops at the shorter of buffer and image.
        std::copy_n(rawBytes.begin(), std::min(rawBytes.size(), luminances_.size()), luminances_.begin());
        break;
    // Fields are bytes per pixel, then the r, g, b and alpha offsets; the 32-bit forms without
    // alpha skip the fourth byte.
    case BitmapFormat::RGB24: colour({3, 0, 1, 2, -1}); break;
    case BitmapFormat::BGR24: colour({3, 2, 1, 0, -1}); break;
    case BitmapFormat::RGB32: colour({4, 0, 1, 2, -1}); break;
    case BitmapFormat::BGR32: colour({4, 2, 1, 0, -1}); break;
    case BitmapFormat::BGRA32: colour({4, 2, 1, 0, 3}); break;
    case BitmapFormat::RGBA32: colour({4, 0, 1, 2, 3}); break;
    case BitmapFormat::ARGB32: colour({4, 1, 2, 3, 0}); break;
    case BitmapFormat::RGB565:
        convertPixels(rawBytes, luminances_, 2, [](const uint8_t* p) {
            const uint32_t byte1 = p[0];
            const uint32_t byte2 = p[1];
            const uint32_t b5 = byte1 & 0x1F;
            const uint32_t g5 = ((byte1 >> 5) & 0x07) | ((byte2 & 0x03) << 3);
            const uint32_t r5 = (byte2 >> 2) & 0x1F;
            // Each 5-bit channel is widened before weighting: widen5(31) = (16337 + 23) >> 6 = 255
            // and widen5(0) = 0.
            return greyFromRGB(widen5(r5), widen5(g5), widen5(b5));
        });
        break;
    default:
        // Reached only by values not listed above; Unknown never gets here, since it was replaced
        // by a guess or a throw.
        throw ArgumentException("The bitmap format isn't supported.", "bitmapFormat");
    }
}

std::shared_ptr<LuminanceSource> RGBLuminanceSource::CreateLuminanceSource(std::vector<uint8_t>&& newLuminances,
                                                                           int width, int height) const
{
    // The greys are moved in, not copied, and the result is again an RGBLuminanceSource.
    return std::shared_ptr<RGBLuminanceSource>(new RGBLuminanceSource(std::move(newLuminances), width, height));
}

std::shared_ptr<LuminanceSource> RGB565LuminanceSource::CreateLuminanceSource(std::vector<uint8_t>&& newLuminances,
                                                                              int width, int height) const
{
    // Overridden so that derived images stay RGB565LuminanceSource instead of becoming the base
    // class.
    return std::shared_ptr<RGB565LuminanceSource>(new RGB565LuminanceSource(std::move(newLuminances), width, height));
}

} // namespace Barvik::Common
