/*
 * Each Aztec setting is one key of the held hint dictionary, read and written through
 * EncodeHintLookup, so the typed properties and whatever reads Hints() see the same values.
 */
#include "barvik/aztec/AztecEncodingOptions.h"

namespace Barvik::Aztec {

std::optional<int> AztecEncodingOptions::ErrorCorrection() const
{
    return EncodeHintLookup::optional<int>(hints_, EncodeHintType::ERROR_CORRECTION);
}

// Setting nullopt removes the key, so a later ErrorCorrection() reads nullopt and the writer falls
// back to its default.
void AztecEncodingOptions::setErrorCorrection(std::optional<int> percent)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::ERROR_CORRECTION, percent);
}

std::optional<int> AztecEncodingOptions::Layers() const { return EncodeHintLookup::optional<int>(hints_, EncodeHintType::AZTEC_LAYERS); }

void AztecEncodingOptions::setLayers(std::optional<int> layers)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::AZTEC_LAYERS, layers);
}

std::optional<std::string> AztecEncodingOptions::CharacterSet() const
{
    return EncodeHintLookup::optional<std::string>(hints_, EncodeHintType::CHARACTER_SET);
}

void AztecEncodingOptions::setCharacterSet(std::optional<std::string> name)
{
    EncodeHintLookup::setOptional(hints_, EncodeHintType::CHARACTER_SET, std::move(name));
}

} // namespace Barvik::Aztec
