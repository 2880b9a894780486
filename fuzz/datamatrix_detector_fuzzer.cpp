// The Data Matrix detector on a small black/white image (packed bits, no binarizer in between),
// and the decoder on whatever grid it samples.

#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/detector/Detector.h"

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
    if (const auto detected = Datamatrix::Internal::Detector(*image).detect())
        (void)Datamatrix::Internal::Decoder().decode(detected->Bits());
    return 0;
}
