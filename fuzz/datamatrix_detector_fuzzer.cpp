// The Data Matrix detector on a small black/white image (packed bits, no binarizer in between),
// the patch search by finder edges (solid and ragged, with and without the noise cells), and the
// decoder on whatever grid they sample.

#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/detector/Detector.h"
#include "barvik/datamatrix/detector/FinderEdgeDetector.h"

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
    const Datamatrix::Internal::Decoder decoder;
    Datamatrix::Internal::FinderEdgeScratch scratch;
    for (const bool skipNoise : {false, true})
        Datamatrix::Internal::searchByFinderEdges(
            *image, Datamatrix::Internal::FinderEdgeSearch{4, true, true, skipNoise}, scratch,
            [&](const Common::DetectorResult& detected) { return decoder.decode(detected.Bits()).has_value(); });
    return 0;
}
