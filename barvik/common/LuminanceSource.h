#pragma once
// The abstract greyscale image: greys as unsigned bytes, row-major, 0 black and 255 white.
// Sources are immutable after construction and always live in a std::shared_ptr (derived
// sources such as an inversion keep their origin alive).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Barvik::Common {

class LuminanceSource : public std::enable_shared_from_this<LuminanceSource> {
public:
    /// Largest pixel count a source accepts; larger images are rejected before allocating.
    static constexpr int64_t MAX_PIXELS = int64_t{1} << 27;

    virtual ~LuminanceSource() = default;
    LuminanceSource(const LuminanceSource&) = delete;
    LuminanceSource& operator=(const LuminanceSource&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Exactly Width() greys of row y. The span views either `row` (filled, grown when too small)
    /// or the source's own storage; it is valid until `row` or the source changes. Throws
    /// ArgumentException "Requested row is outside the image: y" for a row outside the image.
    virtual std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const = 0;
    /// All greys, Width() * Height() bytes; valid while the source lives. Do not modify.
    virtual std::span<const uint8_t> Matrix() const = 0;

    virtual bool CropSupported() const { return false; }
    virtual std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const;
    virtual bool RotateSupported() const { return false; }
    virtual std::shared_ptr<LuminanceSource> rotateCounterClockwise() const;
    virtual std::shared_ptr<LuminanceSource> rotateCounterClockwise45() const;
    virtual bool InversionSupported() const { return false; }
    virtual std::shared_ptr<LuminanceSource> invert() const;

    /// One line per row: '#' below 64, '+' below 128, '.' below 192, ' ' otherwise.
    virtual std::string ToString() const;

protected:
    /// Throws ArgumentException for dimensions below 1 or above MAX_PIXELS.
    LuminanceSource(int width, int height);
    void checkRow(int y) const;

private:
    int width_;
    int height_;
};

/// Rejects impossible image sizes: ArgumentException unless width, height >= 1 and
/// width * height <= LuminanceSource::MAX_PIXELS. Returns the pixel count.
size_t checkedPixelCount(int width, int height);

} // namespace Barvik::Common
