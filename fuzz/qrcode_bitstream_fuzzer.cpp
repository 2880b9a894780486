// Arbitrary data below the QR detector: bytes as data codewords into the bitstream parser (every
// version range and character-set hint), and bits as a module matrix into the QR decoder, which
// reads format and version, unmasks, de-interleaves, corrects and parses (mirrored too).

#include "barvik/common/BitMatrix.h"
#include "barvik/qrcode/decoder/DecodedBitStreamParser.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/Version.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

using namespace Barvik;
using namespace Barvik::QrCode::Internal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const std::span<const uint8_t> rest(data + 1, size - 1);

    if ((selector & 0x80) == 0) {
        // Bitstream: version from the low bits, an optional character set.
        const Version& version = Version::getVersionForNumber(1 + (selector & 0x3F) % 40);
        std::optional<std::string> characterSet;
        if (selector & 0x40)
            characterSet = "Shift_JIS";
        (void)DecodedBitStreamParser::decode(rest, version, ErrorCorrectionLevel::forBits(rest[0] & 3), characterSet);
        return 0;
    }

    // Module matrix: mostly valid symbol sizes, sometimes any side up to 200.
    const int side = (selector & 0x40) ? 1 + (rest[0] % 200) : 21 + 4 * ((selector & 0x3F) % 40);
    const size_t bits = static_cast<size_t>(side) * static_cast<size_t>(side);
    Common::BitMatrix matrix(side);
    for (size_t i = 0; i < bits && i / 8 < rest.size(); ++i) {
        if ((rest[i / 8] >> (7 - i % 8)) & 1)
            matrix.set(static_cast<int>(i % static_cast<size_t>(side)), static_cast<int>(i / static_cast<size_t>(side)));
    }
    const Decoder decoder;
    (void)decoder.decode(matrix);
    return 0;
}
