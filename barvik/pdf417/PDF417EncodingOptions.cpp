/*
 * Every property reads or writes one key of hints_, the same dictionary that Hints() exposes, so
 * the typed accessors and direct edits of the dictionary see the same values. Plain setters assign
 * the key and replace whatever it held, the optional properties go through setOptional, and
 * getters fall back to a default when the key gives nothing usable.
 */
#include "barvik/pdf417/PDF417EncodingOptions.h"

namespace Barvik::PDF417 {

bool PDF417EncodingOptions::Compact() const
{
    return EncodeHintLookup::get(&hints_, EncodeHintType::PDF417_COMPACT, false);
}

void PDF417EncodingOptions::setCompact(bool compact)
{
    hints_[EncodeHintType::PDF417_COMPACT] = compact;
}

Internal::Compaction PDF417EncodingOptions::Compaction() const
{
    return EncodeHintLookup::get(&hints_, EncodeHintType::PDF417_COMPACTION, Internal::Compaction::AUTO);
}

void PDF417EncodingOptions::setCompaction(Internal::Compaction compaction)
{
    hints_[EncodeHintType::PDF417_COMPACTION] = compaction;
}

std::optional<Internal::Dimensions> PDF417EncodingOptions::Dimensions() const
{
    return EncodeHintLookup::optional<Internal::Dimensions>(hints_, EncodeHintType::PDF417_DIMENSIONS);
}

void PDF417EncodingOptions::setDimensions(std::optional<Internal::Dimensions> dimensions)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::PDF417_DIMENSIONS, std::move(dimensions));
}

Internal::PDF417ErrorCorrectionLevel PDF417EncodingOptions::ErrorCorrection() const
{
    // The enum is tried first, then an int under the same key, which is cast to the level of that
    // number (5 becomes the level whose value is 5); a value of any other type reads as L2.
    if (const auto* level = EncodeHintLookup::getIf<Internal::PDF417ErrorCorrectionLevel>(&hints_, EncodeHintType::ERROR_CORRECTION))
        return *level;
    if (const int* level = EncodeHintLookup::getIf<int>(&hints_, EncodeHintType::ERROR_CORRECTION))
        return static_cast<Internal::PDF417ErrorCorrectionLevel>(*level);
    return Internal::PDF417ErrorCorrectionLevel::L2;
}

// Stores the enum, so later reads take the first branch of ErrorCorrection, and an int stored
// earlier is replaced.
void PDF417EncodingOptions::setErrorCorrection(Internal::PDF417ErrorCorrectionLevel level)
{
    hints_[EncodeHintType::ERROR_CORRECTION] = level;
}

std::optional<std::string> PDF417EncodingOptions::CharacterSet() const
{
    return EncodeHintLookup::optional<std::string>(hints_, EncodeHintType::CHARACTER_SET);
}

void PDF417EncodingOptions::setCharacterSet(std::optional<std::string> name)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::CHARACTER_SET, std::move(name));
}

bool PDF417EncodingOptions::DisableECI() const
{
    return EncodeHintLookup::get(&hints_, EncodeHintType::DISABLE_ECI, false);
}

void PDF417EncodingOptions::setDisableECI(bool disable)
{
    hints_[EncodeHintType::DISABLE_ECI] = disable;
}

} // namespace Barvik::PDF417
