/*
 * Recovers the error-correction level and mask number from the two 15-bit format readings. It
 * searches the 32 valid codes for the one nearest in Hamming distance. decodeFormatInformation
 * tries the readings as they are, then with FORMAT_INFO_MASK_QR XOR-ed out. The constructor splits
 * the winning five data bits into two level bits and three mask bits.
 */
#include "barvik/qrcode/decoder/FormatInformation.h"

#include <array>
#include <limits>
#include <utility>

namespace Barvik::QrCode::Internal {

namespace {

// (masked 15-bit format code, 5 data bits) for every data value 0..31 (ISO/IEC 18004 Table C.1).
constexpr std::array<std::pair<int, int>, 32> FORMAT_INFO_DECODE_LOOKUP{{
    {0x5412, 0x00}, {0x5125, 0x01}, {0x5E7C, 0x02}, {0x5B4B, 0x03}, {0x45F9, 0x04}, {0x40CE, 0x05}, {0x4F97, 0x06},
    {0x4AA0, 0x07}, {0x77C4, 0x08}, {0x72F3, 0x09}, {0x7DAA, 0x0A}, {0x789D, 0x0B}, {0x662F, 0x0C}, {0x6318, 0x0D},
    {0x6C41, 0x0E}, {0x6976, 0x0F}, {0x1689, 0x10}, {0x13BE, 0x11}, {0x1CE7, 0x12}, {0x19D0, 0x13}, {0x0762, 0x14},
    {0x0255, 0x15}, {0x0D0C, 0x16}, {0x083B, 0x17}, {0x355F, 0x18}, {0x3068, 0x19}, {0x3F31, 0x1A}, {0x3A06, 0x1B},
    {0x24B4, 0x1C}, {0x2183, 0x1D}, {0x2EDA, 0x1E}, {0x2BED, 0x1F},
}};

// Set bits of each half-byte value.
constexpr std::array<int, 16> BITS_SET_IN_HALF_BYTE{0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

} // namespace

// Worked example: data 0x0D (binary 01101) gives level bits 01, which is L, and mask 101, which is
// 5.
FormatInformation::FormatInformation(int formatInfo)
    : errorCorrectionLevel_(&ErrorCorrectionLevel::forBits((formatInfo >> 3) & 0x03)),
      dataMask_(static_cast<uint8_t>(formatInfo & 0x07))
{
}

int FormatInformation::numBitsDiffering(int a, int b)
{
    // Counts set bits one half-byte at a time. Example: a ^ b = 0x13 gives 2 for the 3 and 1 for
    // the 1, so 3.
    auto difference = static_cast<uint32_t>(a ^ b);
    int count = 0;
    for (; difference != 0; difference >>= 4)
        count += BITS_SET_IN_HALF_BYTE[difference & 0x0F];
    return count;
}

std::optional<FormatInformation> FormatInformation::decodeFormatInformation(int maskedFormatInfo1,
                                                                            int maskedFormatInfo2)
{
    if (auto formatInfo = doDecodeFormatInformation(maskedFormatInfo1, maskedFormatInfo2))
        return formatInfo;
    // Some encoders forget to mask the format bits: try the unmasked reading too.
    return doDecodeFormatInformation(maskedFormatInfo1 ^ FORMAT_INFO_MASK_QR, maskedFormatInfo2 ^ FORMAT_INFO_MASK_QR);
}

std::optional<FormatInformation> FormatInformation::doDecodeFormatInformation(int maskedFormatInfo1,
                                                                              int maskedFormatInfo2)
{
    int bestDifference = std::numeric_limits<int>::max();
    int bestFormatInfo = 0;
    for (const auto& [code, data] : FORMAT_INFO_DECODE_LOOKUP) {
        // An exact match with either reading returns at once, before any distance is compared.
        if (code == maskedFormatInfo1 || code == maskedFormatInfo2)
            return FormatInformation(data);
        int bitsDifference = numBitsDiffering(maskedFormatInfo1, code);
        // The strict < keeps the earliest table entry on a tie, and the first reading wins a tie
        // against the second.
        if (bitsDifference < bestDifference) {
            bestFormatInfo = data;
            bestDifference = bitsDifference;
        }
        // When both readings are equal, the second comparison would repeat the first and is
        // skipped.
        if (maskedFormatInfo1 != maskedFormatInfo2) {
            bitsDifference = numBitsDiffering(maskedFormatInfo2, code);
            if (bitsDifference < bestDifference) {
                bestFormatInfo = data;
                bestDifference = bitsDifference;
            }
        }
    }
    // BCH(15,5) corrects up to three errors.
    if (bestDifference <= 3)
        return FormatInformation(bestFormatInfo);
    // A nearest distance of four or more gives no format information, so the matching attempt in
    // decodeFormatInformation fails too.
    return std::nullopt;
}

} // namespace Barvik::QrCode::Internal
