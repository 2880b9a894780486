// Arbitrary module grids and codeword streams through the MaxiCode decoder and text parser.

#include "barvik/common/BitMatrix.h"
#include "barvik/maxicode/decoder/DecodedBitStreamParser.h"
#include "barvik/maxicode/decoder/Decoder.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0 chooses: even, the rest are packed 30 x 33 modules (most significant bit first);
    // odd, the rest are data codewords for the parser, in the mode (byte 0 >> 1) & 7.
    if (size < 1)
        return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        Common::BitMatrix bits(30, 33);
        for (size_t i = 0; i < 30 * 33 && i / 8 < rest.size(); ++i) {
            if ((rest[i / 8] >> (7 - i % 8)) & 1)
                bits.set(static_cast<int>(i % 30), static_cast<int>(i / 30));
        }
        (void)Maxicode::Internal::Decoder().decode(bits);
    } else {
        (void)Maxicode::Internal::DecodedBitStreamParser::decode(rest, (data[0] >> 1) & 7);
    }
    return 0;
}
