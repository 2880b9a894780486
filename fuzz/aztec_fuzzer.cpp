// Arbitrary data below the Aztec detector: random module matrices with random mode-message
// parameters into the decoder (layer reading, correction, unstuffing, character modes), and
// random bits straight into the character decoding.

#include "barvik/aztec/AztecDetectorResult.h"
#include "barvik/aztec/SymbolGeometry.h"
#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/common/BitArray.h"
#include "barvik/common/BitMatrix.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;
using namespace Barvik::Aztec::Internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const uint8_t selector = data[0];
    const uint8_t* rest = data + 3;
    const size_t restSize = size - 3;

    if ((selector & 0x80) == 0) {
        Common::BitArray bits;
        for (size_t i = 0; i < restSize; ++i)
            bits.appendBits(rest[i], 8);
        (void)Decoder::highLevelDecode(bits);
        return 0;
    }

    // Mode message: compact or not, layers 1-32 (compact ones beyond 4 too), data words 1-2048.
    const bool compact = (selector & 0x40) != 0;
    const int layers = 1 + (selector & 0x1F);
    const int dataBlocks = 1 + (((data[1] << 8) | data[2]) & 0x7FF);
    // Mostly the side of the layer count, sometimes any side up to 160.
    const int side = (selector & 0x20) ? 1 + rest[0] % 160 : matrixSize(compact, layers);
    Common::BitMatrix matrix(side);
    const size_t count = static_cast<size_t>(side) * static_cast<size_t>(side);
    for (size_t i = 0; i < count && i / 8 < restSize; ++i) {
        if ((rest[i / 8] >> (7 - i % 8)) & 1)
            matrix.set(static_cast<int>(i % static_cast<size_t>(side)), static_cast<int>(i / static_cast<size_t>(side)));
    }
    const AztecDetectorResult detected(std::move(matrix), {}, compact, dataBlocks, layers);
    (void)Decoder().decode(detected);
    return 0;
}
