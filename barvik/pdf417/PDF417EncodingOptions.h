#pragma once
// The PDF417 settings as typed properties over an encode hint dictionary.

#include "barvik/core/EncodingOptions.h"
#include "barvik/pdf417/encoder/Compaction.h"

#include <optional>
#include <string>

namespace Barvik::PDF417 {

class PDF417EncodingOptions final : public IEncodingOptions {
public:
    PDF417EncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key PDF417_COMPACT: no right row indicator, a one-module stop pattern.
    bool Compact() const;
    void setCompact(bool compact);
    /// Key PDF417_COMPACTION; AUTO when absent.
    Internal::Compaction Compaction() const;
    void setCompaction(Internal::Compaction compaction);
    /// Key PDF417_DIMENSIONS; nullopt when absent (2..30 columns, 3..30 rows). Setting nullopt
    /// removes it.
    std::optional<Internal::Dimensions> Dimensions() const;
    void setDimensions(std::optional<Internal::Dimensions> dimensions);
    /// Key ERROR_CORRECTION; an int stored there reads as the level of that number; L2 when absent.
    Internal::PDF417ErrorCorrectionLevel ErrorCorrection() const;
    void setErrorCorrection(Internal::PDF417ErrorCorrectionLevel level);
    /// Key CHARACTER_SET; nullopt when absent (CP437).
    std::optional<std::string> CharacterSet() const;
    void setCharacterSet(std::optional<std::string> name);
    /// Key DISABLE_ECI.
    bool DisableECI() const;
    void setDisableECI(bool disable);

private:
    EncodeHints hints_;
};

} // namespace Barvik::PDF417
