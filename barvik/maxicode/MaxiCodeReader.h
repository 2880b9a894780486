#pragma once
// Reads one MaxiCode symbol from a binarized image.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/Reader.h"

#include <memory>
#include <optional>

namespace Barvik::Maxicode {

namespace Internal {
class Decoder;
}

/// With PURE_BARCODE, samples a clean, axis-aligned render that holds nothing but the symbol.
/// With TRY_HARDER (and when that fast path finds nothing), searches the image for bull's-eyes
/// and samples the symbol around each, at any rotation and under moderate tilt; such results
/// carry the symbol's four corner points. Without either hint nothing is read. Reports text, raw
/// bytes (the data codewords) and ERROR_CORRECTION_LEVEL (the mode). Holds only its decoder.
class MaxiCodeReader : public Reader {
public:
    static constexpr int MATRIX_WIDTH = 30;
    static constexpr int MATRIX_HEIGHT = 33;
    /// The points of a result read through the pure-barcode path: none.
    static inline const ResultPoints NO_POINTS{};

    MaxiCodeReader();
    ~MaxiCodeReader() override;

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override {}

    /// The 30 x 33 modules sampled evenly over the bounding box of the set pixels, odd rows half a
    /// module to the right; nullopt when no pixel is set.
    static std::optional<Common::BitMatrix> extractPureBits(const Common::BitMatrix& image);

private:
    std::unique_ptr<Internal::Decoder> decoder_; // never null
};

} // namespace Barvik::Maxicode
