/*
 * Reads the decode hint map once into a typed DecodeSettings, so readers need not search the map
 * themselves. Some keys count by their presence alone. Others become optionals, so "not given"
 * stays apart from a default, and the rest are plain values with defaults. A null hints pointer
 * yields all defaults.
 */
#include "barvik/core/DecodeSettings.h"

#include "barvik/core/SupportClass.h"

#include <algorithm>

namespace Barvik {
namespace {

// An absent key stays nullopt. A present key yields GetValue's result, with T{} as the default.
template <typename T>
std::optional<T> optionalValue(const DecodeHints* hints, DecodeHintType key)
{
    if (!SupportClass::hasHint(hints, key))
        return std::nullopt;
    return SupportClass::GetValue(hints, key, T{});
}

} // namespace

DecodeSettings DecodeSettings::from(const DecodeHints* hints)
{
    using SupportClass::GetValue;
    using SupportClass::hasHint;
    DecodeSettings settings;
    // Presence alone counts for these four flags: a TRY_HARDER entry holding false still sets
    // tryHarder to true.
    settings.tryHarder = hasHint(hints, DecodeHintType::TRY_HARDER);
    settings.tryHarderWithoutRotation = hasHint(hints, DecodeHintType::TRY_HARDER_WITHOUT_ROTATION);
    settings.pureBarcode = hasHint(hints, DecodeHintType::PURE_BARCODE);
    settings.assumeGs1 = hasHint(hints, DecodeHintType::ASSUME_GS1);
    // A character set given as anything but text is no character set: the parser then guesses.
    if (hints != nullptr)
        if (const auto found = hints->find(DecodeHintType::CHARACTER_SET); found != hints->end())
            if (const auto* name = std::get_if<std::string>(&found->second))
                settings.characterSet = *name;
    settings.possibleFormats = optionalValue<BarcodeFormatList>(hints, DecodeHintType::POSSIBLE_FORMATS);
    // An empty callback when the hint is absent.
    settings.resultPointCallback =
        GetValue<ResultPointCallback>(hints, DecodeHintType::NEED_RESULT_POINT_CALLBACK, nullptr);
    settings.assumeCode39CheckDigit = optionalValue<bool>(hints, DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT);
    settings.useCode39ExtendedMode = optionalValue<bool>(hints, DecodeHintType::USE_CODE_39_EXTENDED_MODE);
    // These three are plain bools that default to false when absent.
    settings.relaxedCode39ExtendedMode = GetValue(hints, DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE, false);
    settings.assumeMsiCheckDigit = GetValue(hints, DecodeHintType::ASSUME_MSI_CHECK_DIGIT, false);
    settings.returnCodabarStartEnd = GetValue(hints, DecodeHintType::RETURN_CODABAR_START_END, false);
    settings.allowedLengths = optionalValue<std::vector<int>>(hints, DecodeHintType::ALLOWED_LENGTHS);
    settings.allowedEanExtensions = optionalValue<std::vector<int>>(hints, DecodeHintType::ALLOWED_EAN_EXTENSIONS);
    return settings;
}

// False when no list was given, so callers must handle "no list" themselves. Matching is exact: a
// list holding All_1D does not list CODE_39.
bool DecodeSettings::lists(BarcodeFormat format) const
{
    return possibleFormats && std::find(possibleFormats->begin(), possibleFormats->end(), format) != possibleFormats->end();
}

} // namespace Barvik
