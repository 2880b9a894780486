#pragma once
// Turns the corrected data codewords of a symbol into text through the six encodations.

#include "barvik/common/DecoderResult.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Barvik::Datamatrix::Internal {

class DecodedBitStreamParser final {
public:
    DecodedBitStreamParser() = delete;

    enum class Mode { PAD_ENCODE, ASCII_ENCODE, C40_ENCODE, TEXT_ENCODE, ANSIX12_ENCODE, EDIFACT_ENCODE, BASE256_ENCODE };

    /// Text (a character code n appended as U+n, or decoded in the character set an ECI selects),
    /// the codewords as raw bytes and the Base 256 data as byte segments. nullopt when the stream
    /// is malformed or ends inside a segment.
    static std::optional<Common::DecoderResult> decode(std::span<const uint8_t> bytes);

    /// Un-does the pseudo-random masking of a Base 256 codeword at 1-based `base256CodewordPosition`.
    static int unrandomize255State(int randomizedBase256Codeword, int base256CodewordPosition);
};

} // namespace Barvik::Datamatrix::Internal
