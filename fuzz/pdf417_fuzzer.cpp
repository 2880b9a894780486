// Arbitrary images through PDF417Reader, single and multiple. The input is either grey pixels or,
// to reach the guard-pattern and codeword logic quickly, packed black/white pixels (one bit each,
// most significant first).

#include "barvik/pdf417/PDF417Reader.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: width - 1; byte 1: options (1 try harder, 2 multiple, 4 packed bits); the rest: the
    // pixels, row-major.
    auto image = Fuzz::fuzzImage(data, size);
    if (!image)
        return 0;
    const uint8_t options = image->options;
    BinaryBitmap& bitmap = image->bitmap;

    DecodeHints hints;
    if (options & 1)
        hints[DecodeHintType::TRY_HARDER] = true;
    PDF417::PDF417Reader reader;
    if (options & 2)
        (void)reader.decodeMultiple(bitmap, &hints);
    else
        (void)reader.decode(bitmap, &hints);
    return 0;
}
