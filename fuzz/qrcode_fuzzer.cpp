// Arbitrary images through QRCodeReader. The input is either grey pixels or, to reach the finder
// and alignment logic quickly, packed black/white pixels (one bit each, most significant first).

#include "barvik/qrcode/QRCodeReader.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: width - 1; byte 1: options (1 try harder, 2 pure barcode, 4 packed bits,
    // 8 result-point callback); the rest: the pixels, row-major.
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
    if (options & 8)
        hints[DecodeHintType::NEED_RESULT_POINT_CALLBACK] = ResultPointCallback([](const std::optional<ResultPoint>&) {});

    QrCode::QRCodeReader reader;
    (void)reader.decode(bitmap, &hints);
    return 0;
}
