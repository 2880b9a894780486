/*
 * Presents a caller's grey buffer as a source without copying it: the matrix and every row are
 * subspans of that buffer. New greys handed to CreateLuminanceSource become a separate source that
 * owns them.
 */
#include "barvik/common/GreyViewLuminanceSource.h"

#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

GreyViewLuminanceSource::GreyViewLuminanceSource(std::span<const uint8_t> greys, int width, int height)
    : BaseLuminanceSource(width, height, nullptr), greys_(greys.first(std::min(greys.size(), checkedPixelCount(width, height))))
{
    // After the cut, only a short buffer fails; for example, a 10 x 10 image over 90 bytes throws.
    if (greys_.size() < checkedPixelCount(width, height))
        throw ArgumentException("The grey buffer is smaller than the image.");
}

std::span<const uint8_t> GreyViewLuminanceSource::getRow(int y, std::vector<uint8_t>& /*row*/) const
{
    checkRow(y);
    const auto width = static_cast<size_t>(Width());
    // Row y starts at byte y * width; the caller's `row` vector is left untouched.
    return greys_.subspan(static_cast<size_t>(y) * width, width);
}

std::shared_ptr<LuminanceSource> GreyViewLuminanceSource::CreateLuminanceSource(std::vector<uint8_t>&& newLuminances,
                                                                                int width, int height) const
{
    return RGBLuminanceSource::fromLuminances(std::move(newLuminances), width, height);
}

} // namespace Barvik::Common
