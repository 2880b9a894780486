/*
 * Implements a luminance source backed by an array of greys sized width * height through
 * checkedPixelCount. getRow copies one row out of the array. crop and rotateCounterClockwise build
 * a new grey array and pass it to the subclass's CreateLuminanceSource, so the result keeps the
 * concrete kind of the source. invert wraps this same shared source in an InvertedLuminanceSource.
 */
#include "barvik/common/BaseLuminanceSource.h"

#include "barvik/common/InvertedLuminanceSource.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace Barvik::Common {

// The sums are widened to int64_t so that left + width cannot overflow int. With a 100x50 image,
// left 90 and width 20 give 110 > 100 and throw. A zero width or height is rejected as well.
void checkCropRectangle(int left, int top, int width, int height, int imageWidth, int imageHeight)
{
    if (left < 0 || top < 0 || width < 1 || height < 1 || int64_t{left} + width > imageWidth ||
        int64_t{top} + height > imageHeight)
        throw ArgumentException("Crop rectangle does not fit within image data.");
}

BaseLuminanceSource::BaseLuminanceSource(int width, int height)
    : LuminanceSource(width, height), luminances_(checkedPixelCount(width, height), 0)
{
}

BaseLuminanceSource::BaseLuminanceSource(std::span<const uint8_t> luminances, int width, int height)
    : BaseLuminanceSource(width, height)
{
    // Greys beyond width * height in the input are ignored.
    std::copy_n(luminances.begin(), std::min(luminances.size(), luminances_.size()), luminances_.begin());
}

BaseLuminanceSource::BaseLuminanceSource(std::vector<uint8_t>&& luminances, int width, int height)
    : LuminanceSource(width, height), luminances_(std::move(luminances))
{
    // Pads with zeros or truncates, so the array always matches width * height.
    luminances_.resize(checkedPixelCount(width, height), 0);
}

std::span<const uint8_t> BaseLuminanceSource::getRow(int y, std::vector<uint8_t>& row) const
{
    checkRow(y);
    const auto width = static_cast<size_t>(Width());
    // row grows but never shrinks, so callers must use the returned span of Width() bytes, not
    // row.size().
    if (row.size() < width)
        row.resize(width);
    // Row y starts at y * width, because the greys are packed with no padding between rows.
    std::memcpy(row.data(), luminances_.data() + static_cast<size_t>(y) * width, width);
    return {row.data(), width};
}

std::shared_ptr<LuminanceSource> BaseLuminanceSource::crop(int left, int top, int width, int height) const
{
    checkCropRectangle(left, top, width, height, Width(), Height());
    // Reads through Matrix() so that sources without their own array can be cropped too.
    const auto matrix = Matrix();
    std::vector<uint8_t> cropped(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(cropped.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                    matrix.data() + static_cast<size_t>(top + y) * static_cast<size_t>(Width()) + static_cast<size_t>(left),
                    static_cast<size_t>(width));
    return CreateLuminanceSource(std::move(cropped), width, height);
}

BARVIK_LEAF_LOOP
std::shared_ptr<LuminanceSource> BaseLuminanceSource::rotateCounterClockwise() const
{
    // Through Matrix(), so sources that keep their greys elsewhere (camera frames) rotate their real pixels.
    const auto matrix = Matrix();
    const int width = Width();
    const int height = Height();
    std::vector<uint8_t> rotated(matrix.size());
    // In tiles, so that both the rows read and the columns written stay in the cache.
    constexpr int TILE = 32;
    for (int tileY = 0; tileY < height; tileY += TILE) {
        const int endY = std::min(height, tileY + TILE);
        for (int tileX = 0; tileX < width; tileX += TILE) {
            const int endX = std::min(width, tileX + TILE);
            for (int x = tileX; x < endX; ++x) {
                // Pixel (x, y) goes to row width-1-x, column y of the rotated image, which is
                // height wide. For a 3x2 image, (0,0) lands at index 2*2+0 = 4, so the top-left
                // corner becomes the bottom-left.
                uint8_t* target = rotated.data() + static_cast<size_t>(width - 1 - x) * static_cast<size_t>(height);
                for (int y = tileY; y < endY; ++y)
                    target[y] = matrix[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            }
        }
    }
    // Width and height swap.
    return CreateLuminanceSource(std::move(rotated), height, width);
}

std::shared_ptr<LuminanceSource> BaseLuminanceSource::invert() const
{
    // shared_from_this requires this object to be owned by a shared_ptr. The const_pointer_cast
    // removes the const that a const method gets.
    return std::make_shared<InvertedLuminanceSource>(std::const_pointer_cast<LuminanceSource>(shared_from_this()));
}

} // namespace Barvik::Common
