#pragma once
// The QR Code settings as typed properties over an encode hint dictionary.

#include "barvik/core/EncodingOptions.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <optional>
#include <string>

namespace Barvik::QrCode {

class QrCodeEncodingOptions final : public IEncodingOptions {
public:
    QrCodeEncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key ERROR_CORRECTION; nullopt when absent (the writer then uses L). Setting nullopt removes it.
    std::optional<Internal::ErrorCorrectionLevel> ErrorCorrection() const;
    void setErrorCorrection(std::optional<Internal::ErrorCorrectionLevel> level);
    /// Key CHARACTER_SET, the byte-mode character set; nullopt when absent (ISO-8859-1).
    std::optional<std::string> CharacterSet() const;
    void setCharacterSet(std::optional<std::string> name);
    /// Key DISABLE_ECI: write no ECI designator even for a character set that has one.
    bool DisableECI() const;
    void setDisableECI(bool disable);

private:
    EncodeHints hints_;
};

} // namespace Barvik::QrCode
