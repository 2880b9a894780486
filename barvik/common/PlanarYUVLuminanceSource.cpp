/*
 * Presents the first dataWidth * dataHeight bytes of a frame buffer as a grey image limited to a
 * window at (left, top). The buffer is referenced, not copied: rows are views into it, the
 * whole-image matrix is either the buffer itself or a window copy cached on first use, and crops
 * make new sources over the same buffer and owner with their offsets added. Greys produced
 * elsewhere come back through CreateLuminanceSource as a frame this source owns.
 */
#include "barvik/common/PlanarYUVLuminanceSource.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <cstring>

namespace Barvik::Common {

PlanarYUVLuminanceSource::PlanarYUVLuminanceSource(std::span<uint8_t> yuvData, int dataWidth, int dataHeight, int left,
                                                   int top, int width, int height, bool reverseHoriz)
    : PlanarYUVLuminanceSource(yuvData, nullptr, dataWidth, dataHeight, left, top, width, height)
{
    // Runs after the delegated constructor has validated the window, so the mirror stays inside
    // the frame; it changes the caller's bytes, which any other source over that buffer then sees.
    if (reverseHoriz)
        reverseHorizontal(width, height);
}

// The span is taken from *frame, and owner_ keeps that vector alive while this source or any crop
// of it exists.
PlanarYUVLuminanceSource::PlanarYUVLuminanceSource(std::shared_ptr<std::vector<uint8_t>> frame, int width, int height)
    : PlanarYUVLuminanceSource(std::span<uint8_t>(*frame), frame, width, height, 0, 0, width, height)
{
}

PlanarYUVLuminanceSource::PlanarYUVLuminanceSource(std::span<uint8_t> yuvData,
                                                   std::shared_ptr<std::vector<uint8_t>> owner, int dataWidth,
                                                   int dataHeight, int left, int top, int width, int height)
    : BaseLuminanceSource(width, height, nullptr), yuvData_(yuvData), owner_(std::move(owner)), dataWidth_(dataWidth),
      dataHeight_(dataHeight), left_(left), top_(top)
{
    // The frame size and window are checked before the buffer length, so a window outside the
    // frame throws the crop message even when the buffer is also short.
    const size_t framePixels = checkedPixelCount(dataWidth, dataHeight);
    checkCropRectangle(left, top, width, height, dataWidth, dataHeight);
    if (yuvData.size() < framePixels)
        throw ArgumentException("The frame buffer is shorter than dataWidth * dataHeight bytes");
}

std::span<const uint8_t> PlanarYUVLuminanceSource::getRow(int y, [[maybe_unused]] std::vector<uint8_t>& row) const
{
    // The frame's rows are contiguous: hand out a view instead of copying.
    checkRow(y);
    const auto width = static_cast<size_t>(Width());
    // Example: dataWidth 640, left 10, top 20 and y 5 give (5 + 20) * 640 + 10 = 16010. The view
    // aliases the frame, so `row` is never filled.
    const size_t offset = static_cast<size_t>(y + top_) * static_cast<size_t>(dataWidth_) + static_cast<size_t>(left_);
    return {yuvData_.data() + offset, width};
}

std::span<const uint8_t> PlanarYUVLuminanceSource::Matrix() const
{
    const int width = Width();
    const int height = Height();
    // A window as wide and tall as the frame can only start at (0, 0), so the frame itself serves
    // as the matrix.
    if (width == dataWidth_ && height == dataHeight_)
        return {yuvData_.data(), static_cast<size_t>(width) * static_cast<size_t>(height)};
    // The copy is made once and then reused, so later calls do not see changes made to the frame
    // afterwards.
    if (window_.empty()) {
        window_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(window_.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                        yuvData_.data() + static_cast<size_t>(y + top_) * static_cast<size_t>(dataWidth_) +
                            static_cast<size_t>(left_),
                        static_cast<size_t>(width));
    }
    return window_;
}

std::shared_ptr<LuminanceSource> PlanarYUVLuminanceSource::crop(int left, int top, int width, int height) const
{
    // Checked against this window, then shifted by its offsets: a crop at left 5 of a window at
    // left 10 starts at frame column 15.
    checkCropRectangle(left, top, width, height, Width(), Height());
    return std::shared_ptr<PlanarYUVLuminanceSource>(new PlanarYUVLuminanceSource(
        yuvData_, owner_, dataWidth_, dataHeight_, left_ + left, top_ + top, width, height));
}

std::vector<uint32_t> PlanarYUVLuminanceSource::renderThumbnail() const
{
    const int width = ThumbnailWidth();
    const int height = ThumbnailHeight();
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Output row y samples frame row top_ + y * THUMBNAIL_SCALE_FACTOR; with the factor 2, y =
        // 3 reads window row 6.
        const size_t inputOffset = static_cast<size_t>(top_ + y * THUMBNAIL_SCALE_FACTOR) * static_cast<size_t>(dataWidth_) +
                                   static_cast<size_t>(left_);
        for (int x = 0; x < width; ++x) {
            const uint32_t grey = yuvData_[inputOffset + static_cast<size_t>(x * THUMBNAIL_SCALE_FACTOR)];
            // Multiplying by 0x00010101 copies the grey into red, green and blue, so grey 0x80
            // becomes 0xFF808080.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                0xFF000000u | (grey * 0x00010101u);
        }
    }
    return pixels;
}

std::shared_ptr<LuminanceSource> PlanarYUVLuminanceSource::CreateLuminanceSource(std::vector<uint8_t>&& newLuminances,
                                                                                 int width, int height) const
{
    // The vector moves into shared ownership as a frame of exactly width by height, which the
    // delegated constructor checks against its length.
    auto frame = std::make_shared<std::vector<uint8_t>>(std::move(newLuminances));
    return std::shared_ptr<PlanarYUVLuminanceSource>(new PlanarYUVLuminanceSource(frame, width, height));
}

void PlanarYUVLuminanceSource::reverseHorizontal(int width, int height)
{
    for (int y = 0; y < height; ++y) {
        uint8_t* row = yuvData_.data() + static_cast<size_t>(y + top_) * static_cast<size_t>(dataWidth_) +
                       static_cast<size_t>(left_);
        std::reverse(row, row + width);
    }
}

} // namespace Barvik::Common
