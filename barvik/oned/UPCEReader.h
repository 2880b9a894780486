#pragma once
// UPC-E: six digits whose parities encode the number system (0 or 1) and the check digit of the
// zero-suppressed UPC-A number; no middle guard, a six-element end guard.

#include "barvik/oned/UPCEANReader.h"

namespace Barvik::OneD {

class UPCEReader : public UPCEANReader {
public:
    /// The end guard, which starts with a space.
    static constexpr std::array<int, 6> MIDDLE_END_PATTERN = {1, 1, 1, 1, 1, 1};
    /// Parity patterns of the six digits by number system (row) and check digit (column).
    static constexpr std::array<std::array<int, 10>, 2> NUMSYS_AND_CHECK_DIGIT_PATTERNS = {{
        {0x38, 0x34, 0x32, 0x31, 0x2C, 0x26, 0x23, 0x2A, 0x29, 0x25},
        {0x07, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A},
    }};

    BarcodeFormat barcodeFormat() const override { return BarcodeFormat::UPC_E; }
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString) override;
    /// The standard check applied to the UPC-A expansion.
    bool checkChecksum(std::string_view s) const override;

    /// Puts the number system in front and the check digit at the end; false when no pair has
    /// the parity pattern `lgPatternFound`.
    static bool determineNumSysAndCheckDigit(std::string& resultString, int lgPatternFound);
    /// Expands the 8-digit UPC-E form (number system, six digits, check digit) into the 12-digit
    /// UPC-A number. Text of any other length is returned unchanged.
    static std::string convertUPCEtoUPCA(std::string_view upce);

protected:
    std::optional<PixelRange> decodeEnd(const Common::BitArray& row, int endStart) override;
    int endGuardModules() const override { return static_cast<int>(MIDDLE_END_PATTERN.size()); }
    int requiredQuietZoneModules() const override { return SHORT_SYMBOL_QUIET_ZONE; }

private:
    std::array<int, 4> decodeMiddleCounters_{};
};

} // namespace Barvik::OneD
