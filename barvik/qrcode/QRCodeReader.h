#pragma once
// Reads one QR Code from a binarized image.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Reader.h"

#include <memory>
#include <optional>

namespace Barvik::QrCode {

namespace Internal {
class Decoder;
} // namespace Internal

/// Detects the symbol (or, with PURE_BARCODE, reads an unrotated clean render straight off the
/// image), decodes it and reports text, raw bytes, finder/alignment points and the metadata
/// BYTE_SEGMENTS, ERROR_CORRECTION_LEVEL and STRUCTURED_APPEND_SEQUENCE/_PARITY. Holds only its
/// decoder; one call at a time.
class QRCodeReader : public Reader {
public:
    QRCodeReader();
    ~QRCodeReader() override;

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override {}

    /// The points of a result read through the pure-barcode path: none.
    static inline const ResultPoints NO_POINTS{};

    const Internal::Decoder& getDecoder() const { return *decoder_; }

    /// The modules of a clean, axis-aligned symbol with a quiet zone, one bit each: module size
    /// from the top-left finder pattern, extent from the outermost dark pixels. nullopt when the
    /// dark area is not a square grid that fits in the image.
    static std::optional<Common::BitMatrix> extractPureBits(const Common::BitMatrix& image);

protected:
    /// The result of a decoded symbol: text, raw bytes, `points` (corrected for a mirrored
    /// symbol) and the QR metadata.
    static Result makeResult(const Common::DecoderResult& decoderResult, ResultPoints points);

private:
    /// Regular detection, then other finder triples of the same scan, then (with `fullSearch`) the
    /// exhaustive search; the first grid that decodes. `points` receives its detector's points.
    std::optional<Common::DecoderResult> detectAndDecode(const Common::BitMatrix& blackMatrix,
                                                         const DecodeSettings& settings, bool fullSearch,
                                                         ResultPoints& points) const;

    std::unique_ptr<Internal::Decoder> decoder_; // never null
};

} // namespace Barvik::QrCode
