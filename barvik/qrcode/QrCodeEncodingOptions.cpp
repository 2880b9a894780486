/*
 * Maps the QR settings onto the hint dictionary. Error correction is stored as the writer's
 * internal level object and read back through its ordinal, the character set as a string and the
 * ECI switch as a bool. Getters report a missing key as nullopt or false.
 */
#include "barvik/qrcode/QrCodeEncodingOptions.h"

#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <array>

namespace Barvik::QrCode {

namespace {

// The hint holds the writer's own level type; the public enumeration follows its order.
constexpr std::array<const Internal::ErrorCorrectionLevel*, 4> LEVELS{
    &Internal::ErrorCorrectionLevel::L, &Internal::ErrorCorrectionLevel::M, &Internal::ErrorCorrectionLevel::Q,
    &Internal::ErrorCorrectionLevel::H};

} // namespace

std::optional<ErrorCorrection> QrCodeEncodingOptions::ErrorCorrection() const
{
    // getIf yields null when the key is absent or holds another type, and either case reads as
    // nullopt. The cast relies on the ordinal following the L, M, Q, H order of the public
    // enumeration.
    if (const auto* level = EncodeHintLookup::getIf<Internal::ErrorCorrectionLevel>(&hints_,
                                                                                     EncodeHintType::ERROR_CORRECTION))
        return static_cast<QrCode::ErrorCorrection>(level->ordinal());
    return std::nullopt;
}

void QrCodeEncodingOptions::setErrorCorrection(std::optional<QrCode::ErrorCorrection> level)
{
    // std::array::at throws std::out_of_range for a value outside the four enumerators.
    if (level)
        hints_[EncodeHintType::ERROR_CORRECTION] = *LEVELS.at(static_cast<size_t>(*level));
    else
        hints_.erase(EncodeHintType::ERROR_CORRECTION);
}

std::optional<std::string> QrCodeEncodingOptions::CharacterSet() const
{
    return EncodeHintLookup::optional<std::string>(hints_, EncodeHintType::CHARACTER_SET);
}

void QrCodeEncodingOptions::setCharacterSet(std::optional<std::string> name)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::CHARACTER_SET, std::move(name));
}

bool QrCodeEncodingOptions::DisableECI() const
{
    // An absent key reads as false, so ECI stays enabled.
    return EncodeHintLookup::get(&hints_, EncodeHintType::DISABLE_ECI, false);
}

void QrCodeEncodingOptions::setDisableECI(bool disable) { hints_[EncodeHintType::DISABLE_ECI] = disable; }

} // namespace Barvik::QrCode
