#include "barvik/aztec/AztecEncodingOptions.h"

namespace Barvik::Aztec {
namespace {

template <typename T>
std::optional<T> optionalHint(const EncodeHints& hints, EncodeHintType key)
{
    if (const T* value = EncodeHintLookup::getIf<T>(&hints, key))
        return *value;
    return std::nullopt;
}

template <typename T>
void setOptionalHint(EncodeHints& hints, EncodeHintType key, std::optional<T> value)
{
    if (value)
        hints[key] = std::move(*value);
    else
        hints.erase(key);
}

} // namespace

std::optional<int> AztecEncodingOptions::ErrorCorrection() const
{
    return optionalHint<int>(hints_, EncodeHintType::ERROR_CORRECTION);
}

void AztecEncodingOptions::setErrorCorrection(std::optional<int> percent)
{
    setOptionalHint(hints_, EncodeHintType::ERROR_CORRECTION, percent);
}

std::optional<int> AztecEncodingOptions::Layers() const { return optionalHint<int>(hints_, EncodeHintType::AZTEC_LAYERS); }

void AztecEncodingOptions::setLayers(std::optional<int> layers)
{
    setOptionalHint(hints_, EncodeHintType::AZTEC_LAYERS, layers);
}

std::optional<std::string> AztecEncodingOptions::CharacterSet() const
{
    return optionalHint<std::string>(hints_, EncodeHintType::CHARACTER_SET);
}

void AztecEncodingOptions::setCharacterSet(std::optional<std::string> name)
{
    setOptionalHint(hints_, EncodeHintType::CHARACTER_SET, std::move(name));
}

} // namespace Barvik::Aztec
