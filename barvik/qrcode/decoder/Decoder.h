#pragma once
// Decodes a sampled QR symbol: format and version, codewords, Reed-Solomon correction per block,
// then the bitstream.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <optional>
#include <span>
#include <vector>

namespace Barvik::QrCode::Internal {

class BitMatrixParser;

/// Holds only its Reed-Solomon decoder, so one instance may serve several threads.
class Decoder final {
public:
    Decoder();

    /// `image` is a square array of rows, true for a dark module. A side below 1 throws
    /// ArgumentException "Both dimensions must be greater than 0"; rows longer than the side give
    /// no result.
    std::optional<Common::DecoderResult> decode(const std::vector<std::vector<bool>>& image,
                                                const std::optional<std::string>& characterSet = std::nullopt) const;
    /// Decodes one bit per module. If the symbol does not read as it stands it is tried once
    /// more as a mirror image; the result's Other() then holds a QRCodeDecoderMetaData. `bits` is
    /// changed in place (unmasked, possibly transposed). `characterSet` (the caller's CHARACTER_SET) reaches the bitstream parser.
    std::optional<Common::DecoderResult> decode(Common::BitMatrix& bits, const std::optional<std::string>& characterSet = std::nullopt) const;

private:
    std::optional<Common::DecoderResult> decode(BitMatrixParser& parser, const std::optional<std::string>& characterSet) const;
    /// Corrects one block in place; false when it has more errors than its EC codewords can fix.
    bool correctErrors(std::span<uint8_t> codewordBytes, int numDataCodewords) const;

    Common::ReedSolomon::ReedSolomonDecoder rsDecoder_;
};

} // namespace Barvik::QrCode::Internal
