#pragma once
// UPC-A read as the EAN-13 with leading digit 0 that it is. Used when UPC-A is wanted without
// EAN-13; its results carry no metadata.

#include "barvik/oned/EAN13Reader.h"

namespace Barvik::OneD {

class UPCAReader : public UPCEANReader {
public:
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    using UPCEANReader::decode;
    using UPCEANReader::decodeRow;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings) override;
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, PixelRange startGuardRange,
                                    const DecodeSettings& settings) override;

    BarcodeFormat barcodeFormat() const override { return BarcodeFormat::UPC_A; }
    int decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString) override;

    /// The 12-digit UPC-A result of an EAN-13 result starting with "0" (same points, no metadata),
    /// or nullopt for any other leading digit.
    static std::optional<Result> maybeReturnResult(const Result& result);

private:
    static std::optional<Result> maybeReturnResult(const std::optional<Result>& result);

    EAN13Reader ean13Reader_;
};

} // namespace Barvik::OneD
