#include "barvik/qrcode/QrCodeEncodingOptions.h"

namespace Barvik::QrCode {

std::optional<Internal::ErrorCorrectionLevel> QrCodeEncodingOptions::ErrorCorrection() const
{
    if (const auto* level = EncodeHintLookup::getIf<Internal::ErrorCorrectionLevel>(&hints_,
                                                                                     EncodeHintType::ERROR_CORRECTION))
        return *level;
    return std::nullopt;
}

void QrCodeEncodingOptions::setErrorCorrection(std::optional<Internal::ErrorCorrectionLevel> level)
{
    if (level)
        hints_[EncodeHintType::ERROR_CORRECTION] = *level;
    else
        hints_.erase(EncodeHintType::ERROR_CORRECTION);
}

std::optional<std::string> QrCodeEncodingOptions::CharacterSet() const
{
    if (const auto* name = EncodeHintLookup::getIf<std::string>(&hints_, EncodeHintType::CHARACTER_SET))
        return *name;
    return std::nullopt;
}

void QrCodeEncodingOptions::setCharacterSet(std::optional<std::string> name)
{
    if (name)
        hints_[EncodeHintType::CHARACTER_SET] = std::move(*name);
    else
        hints_.erase(EncodeHintType::CHARACTER_SET);
}

bool QrCodeEncodingOptions::DisableECI() const
{
    return EncodeHintLookup::get(&hints_, EncodeHintType::DISABLE_ECI, false);
}

void QrCodeEncodingOptions::setDisableECI(bool disable) { hints_[EncodeHintType::DISABLE_ECI] = disable; }

} // namespace Barvik::QrCode
