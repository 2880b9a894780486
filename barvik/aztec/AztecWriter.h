#pragma once
// Aztec symbols as bit matrices.

#include "barvik/aztec/encoder/AztecCode.h"
#include "barvik/core/Writer.h"

namespace Barvik::Aztec {

class AztecWriter final : public Writer {
public:
    /// The character set of the content when CHARACTER_SET is absent.
    static constexpr std::string_view DEFAULT_CHARSET = "UTF-8";

    using Writer::encode;

    /// Encodes `contents` as an Aztec symbol scaled by the largest whole factor that fits
    /// `width` x `height` and centred; the symbol carries no quiet zone of its own. Hints:
    /// CHARACTER_SET (text; default UTF-8), ERROR_CORRECTION (an int: the minimum percentage of
    /// check words, default 33) and AZTEC_LAYERS (an int: layers, negative for compact, 0 for
    /// the smallest symbol). When the bytes of the character set would not read back as the
    /// same text without one, the symbol starts with the character set's ECI designator.
    /// Throws ArgumentException "Found empty contents", "Can only encode AZTEC code, but got
    /// <format>", the layer and size errors of Internal::Encoder, and "Requested dimensions are
    /// too large: <w>x<h>"; WriterException for an unknown character set or a character it
    /// cannot hold.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;

    /// The symbol's modules scaled into a matrix of at least `width` x `height`. Throws
    /// InvalidOperationException "No input code matrix" for a code without matrix.
    static Common::BitMatrix renderResult(const Internal::AztecCode& code, int width, int height);
};

} // namespace Barvik::Aztec
