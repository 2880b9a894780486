// Arbitrary bytes as a small grey image through the full decoding entry, trying every option.

#include "barvik/core/BarcodeReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    // First byte: width (1..256); second: option bits; the rest: greys, row-major.
    const int width = data[0] + 1;
    const uint8_t options = data[1];
    const size_t pixels = size - 2;
    const int height = static_cast<int>(pixels / static_cast<size_t>(width));
    if (height < 1 || height > 512)
        return 0;

    Barvik::BarcodeReader reader;
    reader.setTryHarder(options & 1);
    reader.setPureBarcode(options & 2);
    reader.setTryInverted(options & 4);
    reader.setAutoRotate(options & 8);
    (void)reader.Decode(std::span<const uint8_t>(data + 2, pixels), width, height, Barvik::BitmapFormat::Gray8);
    return 0;
}
