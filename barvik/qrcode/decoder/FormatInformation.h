#pragma once
// The 15-bit format information of a QR symbol: error-correction level and data mask, protected
// by a BCH(15,5) code and XORed with a fixed mask.

#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <cstdint>
#include <optional>

namespace Barvik::QrCode::Internal {

class FormatInformation {
public:
    /// XORed onto the 15 format bits so that they are never all zero.
    static constexpr int FORMAT_INFO_MASK_QR = 0x5412;

    /// `formatInfo`: the 5 data bits, level bits (upper two) followed by the mask number.
    explicit FormatInformation(int formatInfo);

    /// Decodes the two copies read from a symbol. Either copy, masked or (for symbols written
    /// without the mask) unmasked, may be up to 3 bits from a valid code; nullopt otherwise.
    static std::optional<FormatInformation> decodeFormatInformation(int maskedFormatInfo1, int maskedFormatInfo2);
    /// Number of bits in which `a` and `b` differ.
    static int numBitsDiffering(int a, int b);

    const ErrorCorrectionLevel& errorCorrectionLevel() const { return *errorCorrectionLevel_; }
    /// 0..7.
    uint8_t dataMask() const { return dataMask_; }

    bool operator==(const FormatInformation& other) const
    {
        return *errorCorrectionLevel_ == *other.errorCorrectionLevel_ && dataMask_ == other.dataMask_;
    }
    int GetHashCode() const { return (errorCorrectionLevel_->ordinal() << 3) | dataMask_; }

private:
    static std::optional<FormatInformation> doDecodeFormatInformation(int maskedFormatInfo1, int maskedFormatInfo2);

    const ErrorCorrectionLevel* errorCorrectionLevel_;
    uint8_t dataMask_;
};

} // namespace Barvik::QrCode::Internal
