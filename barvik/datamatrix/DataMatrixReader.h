#pragma once
// Reads one Data Matrix (ECC 200) symbol from a binarized image.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/Reader.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/detector/Detector.h"

#include <memory>
#include <optional>

namespace Barvik::Datamatrix {

namespace Internal {
struct FinderEdgeScratch;
struct FinderEdgeSearch;
} // namespace Internal

/// Detects the symbol (or, with PURE_BARCODE, reads an unrotated clean render straight off the
/// image), decodes it and reports text, raw codewords, corner points and, for Base 256 data, the
/// BYTE_SEGMENTS metadata. Holds its decoder and the buffers of its searches; one call at a time.
class DataMatrixReader : public Reader {
public:
    DataMatrixReader();
    ~DataMatrixReader() override;
    DataMatrixReader(DataMatrixReader&&) noexcept;
    DataMatrixReader& operator=(DataMatrixReader&&) noexcept;

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override {}

    /// The points of a result read through the pure-barcode path: none.
    static inline const ResultPoints NO_POINTS{};

    /// The modules of a clean, axis-aligned symbol with a quiet zone, one bit each; nullopt when
    /// the image holds no dark pixel or its first module cannot be measured.
    static std::optional<Common::BitMatrix> extractPureBits(const Common::BitMatrix& image);

private:
    std::optional<Common::DecoderResult> detectAndDecode(const Common::BitMatrix& blackMatrix, bool tryHarder,
                                                         ResultPoints& points) const;

    std::optional<Common::DecoderResult> decodeByFinderEdges(const Common::BitMatrix& blackMatrix,
                                                             const Internal::FinderEdgeSearch& search,
                                                             ResultPoints& points);

    std::optional<Common::DecoderResult> decodeHarder(BinaryBitmap& image, ResultPoints& points);

    std::optional<Common::DecoderResult> decodeNeighbouringSizes(const Internal::Detector& detector,
                                                                 const Common::DetectorResult& detected,
                                                                 const std::array<ResultPoint, 4>& outline,
                                                                 ResultPoints& points) const;

    Internal::Decoder decoder_;
    std::unique_ptr<Internal::FinderEdgeScratch> scratch_;
};

} // namespace Barvik::Datamatrix
