// Arbitrary images through PDF417Reader, single and multiple. The input is either grey pixels or,
// to reach the guard-pattern and codeword logic quickly, packed black/white pixels (one bit each,
// most significant first).

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/pdf417/PDF417Reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: width - 1; byte 1: options (1 try harder, 2 multiple, 4 packed bits); the rest: the
    // pixels, row-major.
    if (size < 3)
        return 0;
    const int width = data[0] + 1;
    const uint8_t options = data[1];
    const bool packed = options & 4;
    const size_t payload = size - 2;
    const size_t pixelCount = packed ? payload * 8 : payload;
    const int height = static_cast<int>(pixelCount / static_cast<size_t>(width));
    if (height < 1 || height > 512)
        return 0;

    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < greys.size(); ++i)
        greys[i] = packed ? (((data[2 + i / 8] >> (7 - i % 8)) & 1) ? 0 : 255) : data[2 + i];

    DecodeHints hints;
    if (options & 1)
        hints[DecodeHintType::TRY_HARDER] = true;
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, width, height)));
    PDF417::PDF417Reader reader;
    if (options & 2)
        (void)reader.decodeMultiple(bitmap, &hints);
    else
        (void)reader.decode(bitmap, &hints);
    return 0;
}
