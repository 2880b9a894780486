// Random codeword sequences through the PDF417 bitstream parser and the correct-then-parse step.

#include "barvik/pdf417/decoder/DecodedBitStreamParser.h"
#include "barvik/pdf417/decoder/PDF417ScanningDecoder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Barvik::PDF417::Internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0: EC level and whether the descriptor is made valid; then codewords, two bytes each.
    if (size < 3)
        return 0;
    std::vector<int> codewords;
    for (size_t i = 1; i + 1 < size && codewords.size() < 928; i += 2) {
        // Bias towards the mode and control codewords 900..928.
        const int value = data[i] << 8 | data[i + 1];
        codewords.push_back(value & 0x8000 ? 900 + (value & 0x7FFF) % 29 : (value & 0x7FFF) % 929);
    }
    if (codewords.empty())
        return 0;
    if (data[0] & 0x10)
        codewords[0] = static_cast<int>(codewords.size()) - (codewords.size() > 2 ? 2 : 0);
    (void)DecodedBitStreamParser::decode(codewords, "0");
    if (codewords.size() >= 4)
        (void)PDF417ScanningDecoder::decodeCodewords(codewords, data[0] % 9, {});
    return 0;
}
