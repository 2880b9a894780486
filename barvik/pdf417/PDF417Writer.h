#pragma once
// PDF417 and compact PDF417 symbols as bit matrices.

#include "barvik/core/Writer.h"

namespace Barvik::PDF417 {

class PDF417Writer final : public Writer {
public:
    /// Default quiet zone, in pixels of the final matrix, on every side.
    static constexpr int WHITE_SPACE = 30;
    static constexpr int DEFAULT_ERROR_CORRECTION_LEVEL = 2;

    using Writer::encode;
    /// Modules are 2 x 8 pixels, scaled up by the largest whole factor that fits `width` x
    /// `height`; the symbol is turned by 90 degrees when the requested shape and its own differ
    /// in orientation. Hints: PDF417_COMPACT, PDF417_COMPACTION (Internal::Compaction),
    /// PDF417_DIMENSIONS (Internal::Dimensions), MARGIN (negative counts as 0), ERROR_CORRECTION
    /// (Internal::PDF417ErrorCorrectionLevel or int; 2 otherwise), CHARACTER_SET (CP437 when
    /// absent) and DISABLE_ECI. Throws ArgumentException "Found empty contents", "Can only encode
    /// PDF_417, but got <format>", for invalid dimensions or level, and "Requested dimensions are
    /// too large: <w>x<h>"; WriterException for contents that cannot be encoded.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
};

} // namespace Barvik::PDF417
