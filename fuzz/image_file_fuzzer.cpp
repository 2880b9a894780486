// Arbitrary bytes as an image file (PNG, JPEG, PGM, PPM), decoded and then read: the path the
// Python module takes for `bytes` input.

#include "ImageIO.h"

#include "barvik/core/BarcodeReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Barvik::ImageIO::Image image;
    try {
        // A small pixel limit keeps each run short; the limit itself is part of what is tested.
        image = Barvik::ImageIO::decode(std::span<const uint8_t>(data, size), int64_t{1} << 18);
    } catch (const Barvik::ImageIO::ImageError&) {
        return 0;
    }
    Barvik::BarcodeReader reader;
    const auto format = image.channels == 1 ? Barvik::BitmapFormat::Gray8 : Barvik::BitmapFormat::RGB24;
    (void)reader.Decode(image.pixels, image.width, image.height, format);
    return 0;
}
