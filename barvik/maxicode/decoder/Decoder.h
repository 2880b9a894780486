#pragma once
// Decodes a sampled MaxiCode symbol: codewords, Reed-Solomon correction of the primary message
// and of the two interleaved halves of the secondary message, then the text.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <cstdint>
#include <optional>
#include <span>

namespace Barvik::Maxicode::Internal {

/// Holds only its Reed-Solomon decoder, so one instance may serve several threads.
class Decoder final {
public:
    /// Which codewords of a block one correction covers.
    static constexpr int ALL = 0;
    static constexpr int EVEN = 1;
    static constexpr int ODD = 2;

    Decoder();

    /// `bits` holds at least the 30 x 33 modules (one bit each, odd rows shifted right by half a
    /// module). nullopt when a block cannot be corrected or the mode is not 2-6. The result's
    /// ErrorsCorrected() counts the codewords Reed-Solomon changed.
    std::optional<Common::DecoderResult> decode(const Common::BitMatrix& bits) const;

    /// The same; `primaryRead` is set to whether the primary message (the codewords round the
    /// bull's-eye) corrected and named a mode of 2-6, so that a failed sampling that got this far
    /// is known to have found a symbol, if not yet all of it.
    std::optional<Common::DecoderResult> decode(const Common::BitMatrix& bits, bool& primaryRead) const;

    /// Corrects codewords start .. start + dataCodewords + ecCodewords - 1 (all, or those at even
    /// or odd offsets) in place, data part only. False when the block cannot be corrected.
    /// `corrected`, when given, is increased by the number of codewords (data or check) found in error.
    bool correctErrors(std::span<uint8_t> codewordBytes, int start, int dataCodewords, int ecCodewords, int mode,
                       int* corrected = nullptr) const;

private:
    Common::ReedSolomon::ReedSolomonDecoder rsDecoder_;
};

} // namespace Barvik::Maxicode::Internal
