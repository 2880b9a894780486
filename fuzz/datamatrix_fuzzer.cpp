// Data Matrix decoding of arbitrary input: the first byte chooses between a module matrix of a
// symbol size (every bit from the input) and a stream of data codewords for the bitstream parser.
// Neither may crash or throw.

#include "barvik/common/BitMatrix.h"
#include "barvik/datamatrix/decoder/DecodedBitStreamParser.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/decoder/Version.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace Barvik;
using namespace Barvik::Datamatrix::Internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::span<const uint8_t> rest(data + 2, size - 2);
    if ((data[0] & 1) == 0) {
        DecodedBitStreamParser::decode(rest);
        return 0;
    }
    const Version& version = Version::versions()[data[1] % Version::versions().size()];
    Common::BitMatrix bits(version.getSymbolSizeColumns(), version.getSymbolSizeRows());
    size_t bit = 0;
    for (int y = 0; y < bits.Height(); ++y)
        for (int x = 0; x < bits.Width(); ++x, ++bit)
            if (bit / 8 < rest.size() && ((rest[bit / 8] >> (bit % 8)) & 1) != 0)
                bits.set(x, y);
    Decoder().decode(bits);
    return 0;
}
