#pragma once
// QR Code symbols as bit matrices.

#include "barvik/core/Writer.h"

namespace Barvik::QrCode {

namespace Internal {
class QRCode;
} // namespace Internal

class QRCodeWriter final : public Writer {
public:
    /// Default quiet zone, in modules, on every side.
    static constexpr int QUIET_ZONE_SIZE = 4;

    using Writer::encode;

    /// Encodes `contents` as a QR Code of at least `width` x `height` pixels, modules scaled by the
    /// largest whole factor that fits and centred, quiet zone included. Hints: ERROR_CORRECTION (an
    /// ErrorCorrectionLevel; L when absent or of another type), MARGIN (quiet zone in modules,
    /// default 4, negative counts as 0), CHARACTER_SET and DISABLE_ECI (see Internal::Encoder).
    /// Throws ArgumentException "Found empty contents", "Can only encode QR_CODE, but got <format>",
    /// "Requested dimensions are too small: <w>x<h>" for a negative side, and "Requested dimensions
    /// are too large: <w>x<h>" when the matrix would exceed Common::BitMatrix::MAX_BITS; throws
    /// WriterException for contents that cannot be encoded.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;

    /// Scales the symbol's modules with `quietZone` modules of margin into a matrix of at least
    /// `width` x `height`.
    static Common::BitMatrix renderResult(const Internal::QRCode& code, int width, int height, int quietZone);
};

} // namespace Barvik::QrCode
