#pragma once
// EAN-13: the leading digit is carried by the parity pattern of the first six digits.

#include "barvik/oned/UPCEANReader.h"

namespace Barvik::OneD {

class EAN13Reader : public UPCEANReader {
public:
    /// Parity pattern of the first six digits (bit 5 = first digit, 1 = G) for leading digit 0-9.
    static constexpr std::array<int, 10> FIRST_DIGIT_ENCODINGS = {0x00, 0x0B, 0x0D, 0x0E, 0x13,
                                                                  0x19, 0x1C, 0x15, 0x16, 0x1A};

    BarcodeFormat barcodeFormat() const override { return BarcodeFormat::EAN_13; }
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString) override;

    /// Inserts the leading digit whose encoding is `lgPatternFound` at the front; false when none is.
    static bool determineFirstDigit(std::string& resultString, int lgPatternFound);

private:
    std::array<int, 4> decodeMiddleCounters_{};
};

} // namespace Barvik::OneD
