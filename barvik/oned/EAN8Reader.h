#pragma once
// EAN-8: four odd-parity digits on each side of the middle guard.

#include "barvik/oned/UPCEANReader.h"

namespace Barvik::OneD {

class EAN8Reader : public UPCEANReader {
public:
    BarcodeFormat barcodeFormat() const override { return BarcodeFormat::EAN_8; }
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString) override;

protected:
    int requiredQuietZoneModules() const override { return SHORT_SYMBOL_QUIET_ZONE; }

private:
    std::array<int, 4> decodeMiddleCounters_{};
};

} // namespace Barvik::OneD
