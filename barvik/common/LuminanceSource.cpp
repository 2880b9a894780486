/*
 * Holds the size check shared by all sources, the row bound check used by getRow, and base
 * versions of the optional operations. Each of those throws NotSupportedException unless a derived
 * source overrides it. ToString draws the image as text by reading it through getRow.
 */
#include "barvik/common/LuminanceSource.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

size_t checkedPixelCount(int width, int height)
{
    if (width < 1 || height < 1)
        throw ArgumentException("Image width and height must be at least 1");
    // The product is taken in 64 bits so that sizes such as 100000 x 100000 (10^10) are compared
    // exactly against MAX_PIXELS (2^27 = 134217728) and rejected, without int overflow.
    const int64_t pixels = int64_t{width} * int64_t{height};
    if (pixels > LuminanceSource::MAX_PIXELS)
        throw ArgumentException("Image is too large: at most " + std::to_string(LuminanceSource::MAX_PIXELS) +
                                " pixels are accepted");
    return static_cast<size_t>(pixels);
}

LuminanceSource::LuminanceSource(int width, int height) : width_(width), height_(height)
{
    // Only the check matters here, so every source has at least one pixel and stays within the
    // limit.
    checkedPixelCount(width, height);
}

void LuminanceSource::checkRow(int y) const
{
    // Valid rows run from 0 to height - 1; for a height of 10, row 10 throws.
    if (y < 0 || y >= height_)
        throw ArgumentException("Requested row is outside the image: " + std::to_string(y));
}

std::shared_ptr<LuminanceSource> LuminanceSource::crop(int, int, int, int) const
{
    throw NotSupportedException("This luminance source does not support cropping.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::rotateCounterClockwise() const
{
    throw NotSupportedException("This luminance source does not support rotation.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::rotateCounterClockwise45() const
{
    throw NotSupportedException("This luminance source does not support rotation by 45 degrees.");
}

std::shared_ptr<LuminanceSource> LuminanceSource::invert() const
{
    throw NotSupportedException("This luminance source does not support inversion.");
}

std::string LuminanceSource::ToString() const
{
    std::string text;
    // Each row takes width characters plus a newline.
    text.reserve(static_cast<size_t>(height_) * static_cast<size_t>(width_ + 1));
    std::vector<uint8_t> buffer;
    for (int y = 0; y < height_; ++y) {
        // One buffer is reused for every row; the span may view it or the source's own storage.
        const auto row = getRow(y, buffer);
        for (int x = 0; x < width_; ++x) {
            const int luminance = row[static_cast<size_t>(x)];
            text.push_back(luminance < 0x40 ? '#' : luminance < 0x80 ? '+' : luminance < 0xC0 ? '.' : ' ');
        }
        text.push_back('\n');
    }
    return text;
}

} // namespace Barvik::Common
