// The RSS Expanded field decoders over arbitrary data bits: every encodation method, the
// general-purpose modes and the field parser.

#include "barvik/common/BitArray.h"
#include "barvik/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"

#include <cstddef>
#include <cstdint>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 512)
        return 0;
    // The first byte trims 0-7 bits off the end, so that any length is reached.
    const int bits = static_cast<int>(size - 1) * 8 - (data[0] & 7);
    if (bits < 1)
        return 0;
    Common::BitArray information(bits);
    for (int i = 0; i < bits; ++i)
        if ((data[1 + i / 8] >> (7 - i % 8)) & 1)
            information.set(i);
    if (const auto decoder = OneD::RSS::Expanded::Decoders::AbstractExpandedDecoder::createDecoder(information))
        (void)decoder->parseInformation();
    return 0;
}
