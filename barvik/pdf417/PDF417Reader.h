#pragma once
// Reads PDF417 and compact PDF417 symbols, one or all of those in an image.

#include "barvik/core/Reader.h"
#include "barvik/multi/MultipleBarcodeReader.h"

#include <optional>
#include <vector>

namespace Barvik::PDF417 {

/// Results carry the eight detector vertices as points (absent where a guard pattern was not
/// found; in the coordinates of the image turned by 180 degrees when the symbol was found upside
/// down), ERROR_CORRECTION_LEVEL ("0".."8") and PDF417_EXTRA_METADATA. Stateless.
class PDF417Reader : public Reader, public Multi::MultipleBarcodeReader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    using Multi::MultipleBarcodeReader::decodeMultiple;
    std::optional<std::vector<Result>> decodeMultiple(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override {}

private:
    static std::vector<Result> decode(BinaryBitmap& image, bool multiple, bool tryHarder);
};

} // namespace Barvik::PDF417
