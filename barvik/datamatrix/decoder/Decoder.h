#pragma once
// Turns the sampled modules of a symbol into text: codeword extraction, error correction and
// bitstream parsing.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <optional>
#include <span>
#include <vector>

namespace Barvik::Datamatrix::Internal {

/// Stateless apart from its Reed-Solomon decoder; one call at a time.
class Decoder final {
public:
    Decoder();

    /// `bits` holds one bit per module of the whole symbol (true: dark), borders included.
    /// nullopt when it is no symbol, a block cannot be corrected or the content is malformed.
    std::optional<Common::DecoderResult> decode(const Common::BitMatrix& bits) const;
    /// The same for rows of modules; the matrix is square with one side per row.
    std::optional<Common::DecoderResult> decode(const std::vector<std::vector<bool>>& image) const;

private:
    bool correctErrors(std::span<uint8_t> codewordBytes, int numDataCodewords) const;

    Common::ReedSolomon::ReedSolomonDecoder rsDecoder_;
};

} // namespace Barvik::Datamatrix::Internal
