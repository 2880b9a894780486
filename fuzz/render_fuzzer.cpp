// Rendering any small matrix with any contents, format and requested size: the human-readable
// line must stay inside the image, and every pixel is one of the two colours.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/rendering/PixelDataRenderer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace Barvik;

namespace {

constexpr std::array<BarcodeFormat, 4> FORMATS{BarcodeFormat::EAN_13, BarcodeFormat::UPC_A, BarcodeFormat::EAN_8,
                                               BarcodeFormat::CODE_128};

// Whether the blue byte of every pixel is 0 or 255.
BARVIK_LEAF_LOOP bool twoColoured(const std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (pixels[i] != 0 && pixels[i] != 255)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const int width = 1 + data[0] % 160;
    const int height = 1 + data[1] % 40;
    const BarcodeFormat format = FORMATS[data[2] % FORMATS.size()];
    EncodingOptions options;
    options.setWidth(data[3] * 4);
    options.setHeight(data[4] * 2);
    // The next bytes are the bars of the first row (repeated on every row), the rest the contents.
    const size_t barBytes = std::min<size_t>(size - 5, static_cast<size_t>(width + 7) / 8);
    Common::BitMatrix matrix(width, height);
    for (int x = 0; x < width; ++x)
        if (static_cast<size_t>(x / 8) < barBytes && (data[5 + x / 8] >> (x % 8) & 1))
            matrix.setRegion(x, 0, 1, height);
    const std::string_view content(reinterpret_cast<const char*>(data + 5 + barBytes), size - 5 - barBytes);

    const Rendering::PixelDataRenderer renderer;
    const Rendering::PixelData pixels = renderer.Render(matrix, format, content, &options);
    if (!twoColoured(pixels.Pixel()))
        std::abort();
    return 0;
}
