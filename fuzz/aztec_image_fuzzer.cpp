// Arbitrary small images through the Aztec reader with every second attempt: the whole-image
// and local thresholds, the enlarged grid, the bull's-eye scans, quadrilateral fits and outline
// resampling.

#include "FuzzImage.h"

#include "barvik/aztec/AztecReader.h"
#include "barvik/common/GlobalHistogramBinarizer.h"
#include "barvik/core/DecodeHintType.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<Fuzz::FuzzImage> image = Fuzz::fuzzImage(data, size);
    if (!image)
        return 0;
    // The same source with the whole-image threshold as the bitmap's fallback, as the reader
    // front end builds it.
    const auto& source = image->bitmap.binarizer().LuminanceSource();
    BinaryBitmap bitmap(image->bitmap.binarizer().createBinarizer(source),
                        std::make_unique<Common::GlobalHistogramBinarizer>(source));
    DecodeHints hints;
    if (image->options & 1)
        hints[DecodeHintType::TRY_HARDER] = true;
    Aztec::AztecReader reader;
    (void)reader.decode(bitmap, &hints);
    return 0;
}
