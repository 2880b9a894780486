#pragma once
// The Code 128 settings as typed properties over an encode hint dictionary.

#include "barvik/core/EncodingOptions.h"

namespace Barvik::OneD {

class Code128EncodingOptions final : public IEncodingOptions {
public:
    Code128EncodingOptions() = default;

    EncodeHints& Hints() override { return hints_; }
    const EncodeHints& Hints() const override { return hints_; }

    /// Key CODE128_FORCE_CODESET_B: write every character in code set B, digits included.
    bool ForceCodesetB() const { return EncodeHintLookup::get(&hints_, EncodeHintType::CODE128_FORCE_CODESET_B, false); }
    void setForceCodesetB(bool force) { hints_[EncodeHintType::CODE128_FORCE_CODESET_B] = force; }

private:
    EncodeHints hints_;
};

} // namespace Barvik::OneD
