// Arbitrary images through DataMatrixReader, finder-edge search included (it runs when the
// outline search finds nothing, which is nearly always for random pixels). The input is grey
// pixels or packed black/white pixels, as FuzzImage reads them.

#include "barvik/datamatrix/DataMatrixReader.h"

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
    DecodeHints hints;
    if (image->options & 1)
        hints[DecodeHintType::TRY_HARDER] = true;
    if (image->options & 2)
        hints[DecodeHintType::PURE_BARCODE] = true;
    Datamatrix::DataMatrixReader reader;
    (void)reader.decode(image->bitmap, &hints);
    return 0;
}
