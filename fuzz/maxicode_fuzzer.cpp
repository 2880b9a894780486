// Arbitrary images through MaxiCodeReader: the pure-barcode sampling, the quick bull's-eye scan of
// the default mode and, with try-harder, the full bull's-eye search and grid fitting. The input is either grey pixels or packed black/white
// pixels (one bit each, most significant first), which reach the ring checks sooner.

#include "barvik/maxicode/MaxiCodeReader.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: width - 1; byte 1: options (1 try harder, 2 pure barcode, 4 packed bits); the rest:
    // the pixels, row-major.
    auto image = Fuzz::fuzzImage(data, size);
    if (!image)
        return 0;
    const uint8_t options = image->options;
    BinaryBitmap& bitmap = image->bitmap;

    DecodeHints hints;
    if (options & 1)
        hints[DecodeHintType::TRY_HARDER] = true;
    if (options & 2)
        hints[DecodeHintType::PURE_BARCODE] = true;

    Maxicode::MaxiCodeReader reader;
    (void)reader.decode(bitmap, &hints);
    return 0;
}
