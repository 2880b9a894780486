#pragma once
// The luminance plane of a planar YUV camera frame, optionally a window of it.

#include "barvik/common/BaseLuminanceSource.h"

namespace Barvik::Common {

class PlanarYUVLuminanceSource : public BaseLuminanceSource {
public:
    static constexpr int THUMBNAIL_SCALE_FACTOR = 2;

    /// `yuvData` is the caller's frame: it is not copied and must outlive the source; only its first
    /// dataWidth * dataHeight bytes are read. With `reverseHoriz` the window is mirrored in place
    /// inside the caller's buffer. Throws ArgumentException "Crop rectangle does not fit within image
    /// data." for a window outside the frame, and for a buffer shorter than the frame.
    PlanarYUVLuminanceSource(std::span<uint8_t> yuvData, int dataWidth, int dataHeight, int left, int top, int width,
                             int height, bool reverseHoriz);

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    /// The frame itself when the window is the whole frame; otherwise a copy made on first request.
    std::span<const uint8_t> Matrix() const override;
    std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;

    /// Opaque grey pixels (0xFFgggggg) of every second pixel of every second row.
    std::vector<uint32_t> renderThumbnail() const;
    int ThumbnailWidth() const { return Width() / THUMBNAIL_SCALE_FACTOR; }
    int ThumbnailHeight() const { return Height() / THUMBNAIL_SCALE_FACTOR; }

protected:
    std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                           int height) const override;

private:
    // Adopts a plain grey array as a frame of exactly that size.
    PlanarYUVLuminanceSource(std::shared_ptr<std::vector<uint8_t>> frame, int width, int height);
    PlanarYUVLuminanceSource(std::span<uint8_t> yuvData, std::shared_ptr<std::vector<uint8_t>> owner, int dataWidth,
                             int dataHeight, int left, int top, int width, int height);
    void reverseHorizontal(int width, int height);

    std::span<uint8_t> yuvData_;
    std::shared_ptr<std::vector<uint8_t>> owner_; // set when the frame is the library's own
    int dataWidth_;
    int dataHeight_;
    int left_;
    int top_;
    mutable std::vector<uint8_t> window_;
};

} // namespace Barvik::Common
