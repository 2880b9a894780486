/*
 * Builds PixelView values from what Python passes in. fromArray validates a numpy array and
 * borrows its buffer, only recording the strides when the layout is not C-contiguous. fromEncoded
 * decodes an image file into an owned copy. Both refuse empty or oversize images through checkSize
 * before any pixels are copied. packed() then turns a strided view into contiguous rows of width *
 * channels bytes; it reads only the raw pointer and the recorded steps, so it can run without the
 * GIL while the caller keeps the array alive.
 */
#include "ImageInput.h"

#include "ImageIO.h"

#include "barvik/common/LuminanceSource.h"

#include <cstring>
#include <string>

namespace py = pybind11;

namespace Barvik::Python {
namespace {

// Every count other than 1 or 3 maps to RGBA32; fromArray lets only 1, 3 or 4 through.
BitmapFormat formatOf(int channels)
{
    switch (channels) {
    case 1: return BitmapFormat::Gray8;
    case 3: return BitmapFormat::RGB24;
    default: return BitmapFormat::RGBA32;
    }
}

// The pixel limit of the reader, checked here so that a huge (possibly zero-stride) view is refused
// before it is copied.
void checkSize(py::ssize_t height, py::ssize_t width)
{
    // Each side is tested alone before the product, so one oversized side is refused without
    // relying on the multiplication.
    if (height <= 0 || width <= 0)
        throw py::value_error("image is empty (" + std::to_string(height) + " x " + std::to_string(width) + ")");
    if (height > Common::LuminanceSource::MAX_PIXELS || width > Common::LuminanceSource::MAX_PIXELS ||
        height * width > Common::LuminanceSource::MAX_PIXELS)
        throw py::value_error("image is too large (" + std::to_string(height) + " x " + std::to_string(width) +
                              " pixels; at most " + std::to_string(Common::LuminanceSource::MAX_PIXELS) + ")");
}

} // namespace

PixelView PixelView::fromArray(const py::array& array)
{
    if (!array.dtype().is(py::dtype::of<uint8_t>()))
        throw py::type_error("image must be an array of uint8, got " +
                             py::str(static_cast<py::object>(array.dtype())).cast<std::string>());
    const py::ssize_t dimensions = array.ndim();
    if (dimensions != 2 && dimensions != 3)
        throw py::value_error("image must have 2 (H x W) or 3 (H x W x C) dimensions, got " +
                              std::to_string(dimensions));
    // An H x W x 1 array is handled like H x W, with one channel.
    const py::ssize_t channels = dimensions == 3 ? array.shape(2) : 1;
    if (channels != 1 && channels != 3 && channels != 4)
        throw py::value_error("image must have 1, 3 (RGB) or 4 (RGBA) channels, got " + std::to_string(channels));
    checkSize(array.shape(0), array.shape(1));

    PixelView view;
    view.height_ = static_cast<int>(array.shape(0));
    view.width_ = static_cast<int>(array.shape(1));
    view.channels_ = static_cast<int>(channels);
    view.format_ = formatOf(view.channels_);
    view.data_ = static_cast<const uint8_t*>(array.data());
    view.size_ = static_cast<size_t>(view.height_) * static_cast<size_t>(view.width_) * static_cast<size_t>(channels);
    // A non-C-contiguous array, such as a crop or a zero-stride broadcast, is still borrowed as is
    // and only marked here; the copy waits for packed().
    view.strided_ = !(array.flags() & py::array::c_style);
    // For a 2-D array the channel step is set to 1, so packed() takes its row-copy path whenever
    // columns are 1 byte apart.
    view.strides_ = {array.strides(0), array.strides(1), dimensions == 3 ? array.strides(2) : 1};
    return view;
}

PixelView PixelView::fromEncoded(std::span<const uint8_t> file)
{
    ImageIO::Image image;
    try {
        // Decoding a large file takes a while; other Python threads may run meanwhile (the caller
        // holds the bytes object, so `file` stays valid).
        const pybind11::gil_scoped_release release;
        image = ImageIO::decode(file, Common::LuminanceSource::MAX_PIXELS);
    } catch (const ImageIO::ImageError& e) {
        // This runs after the try block's release guard has been destroyed, so the GIL is held
        // again when the Python exception is built.
        throw py::value_error(std::string("cannot read image: ") + e.what());
    }
    checkSize(image.height, image.width);
    PixelView view;
    view.height_ = image.height;
    view.width_ = image.width;
    view.channels_ = image.channels;
    view.format_ = formatOf(image.channels);
    // data_ points into copy_, and moving a vector keeps its buffer, so the pointer stays valid
    // when the view is returned.
    view.copy_ = std::move(image.pixels);
    view.data_ = view.copy_.data();
    view.size_ = view.copy_.size();
    return view;
}

PixelView& PixelView::packed()
{
    if (!strided_)
        return *this;
    copy_.resize(size_);
    // Example: a crop a[10:20, 5:50] of a C-contiguous H x W x 3 array has steps (3W, 3, 1), so
    // each of its 10 rows is one memcpy of 45 * 3 = 135 bytes.
    const auto [rowStep, columnStep, channelStep] = strides_;
    uint8_t* out = copy_.data();
    const size_t rowBytes = static_cast<size_t>(width_) * static_cast<size_t>(channels_);
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = data_ + y * rowStep;
        if (channelStep == 1 && columnStep == channels_) { // only the rows are apart: a crop
            std::memcpy(out, row, rowBytes);
            out += rowBytes;
            continue;
        }
        // Otherwise each byte is fetched through its own steps; with a zero column step every
        // column repeats the first pixel, and copy_ is still sized from the shape checked earlier.
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < channels_; ++c)
                *out++ = row[x * columnStep + c * channelStep];
    }
    // Clearing strided_ makes a repeated call return at once.
    data_ = copy_.data();
    strided_ = false;
    return *this;
}

} // namespace Barvik::Python
