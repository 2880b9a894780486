// The Aztec detector on a small black/white image (packed bits, no binarizer in between), plain
// and mirrored, and the decoder on whatever symbol it samples.

#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/aztec/detector/Detector.h"

#include "FuzzImage.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: width - 1; the rest: the pixels, one bit each, most significant first.
    const auto image = Fuzz::fuzzBitMatrix(data, size);
    if (!image)
        return 0;
    for (const bool mirrored : {false, true}) {
        if (const auto detected = Aztec::Internal::Detector(*image).detect(mirrored)) {
            (void)Aztec::Internal::Decoder().decode(*detected);
            return 0;
        }
    }
    return 0;
}
