#pragma once
// The Aztec settings as typed properties over an encode hint dictionary.

#include "barvik/core/EncodingOptions.h"

#include <optional>
#include <string>

namespace Barvik::Aztec {

class AztecEncodingOptions final : public IEncodingOptions {
public:
    AztecEncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key ERROR_CORRECTION: the minimum percentage of check words; nullopt when absent (the
    /// writer then uses 33). Setting nullopt removes the key.
    std::optional<int> ErrorCorrection() const;
    void setErrorCorrection(std::optional<int> percent);
    /// Key AZTEC_LAYERS: layers, negative for a compact symbol; nullopt or 0 for the smallest.
    std::optional<int> Layers() const;
    void setLayers(std::optional<int> layers);
    /// Key CHARACTER_SET; nullopt when absent (UTF-8).
    std::optional<std::string> CharacterSet() const;
    void setCharacterSet(std::optional<std::string> name);

private:
    EncodeHints hints_;
};

} // namespace Barvik::Aztec
