#pragma once
// The QR Code settings as typed properties over an encode hint dictionary.

#include "barvik/core/EncodingOptions.h"

#include <optional>
#include <string>

namespace Barvik::QrCode {

/// The four error-correction levels, from about 7 % (L) to about 30 % (H) of the codewords.
enum class ErrorCorrection { L, M, Q, H };

class QrCodeEncodingOptions final : public IEncodingOptions {
public:
    QrCodeEncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key ERROR_CORRECTION; nullopt when absent (the writer then uses L). Setting nullopt removes it.
    std::optional<QrCode::ErrorCorrection> ErrorCorrection() const;
    void setErrorCorrection(std::optional<QrCode::ErrorCorrection> level);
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
