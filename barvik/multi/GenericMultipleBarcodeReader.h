#pragma once
// Finds several symbols with any single-symbol reader: after each find, the strips left of,
// above, right of and below the symbol are searched again, recursively.

#include "barvik/core/Reader.h"
#include "barvik/multi/MultipleBarcodeReader.h"

namespace Barvik::Multi {

class GenericMultipleBarcodeReader : public MultipleBarcodeReader, public Reader {
public:
    static constexpr int MIN_DIMENSION_TO_RECUR = 30;
    static constexpr int MAX_DEPTH = 4;

    /// `delegate` must outlive this reader.
    explicit GenericMultipleBarcodeReader(Reader& delegate) : delegate_(delegate) {}

    using MultipleBarcodeReader::decodeMultiple;
    std::optional<std::vector<Result>> decodeMultiple(BinaryBitmap& image, const DecodeHints* hints) override;

    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override
    {
        return delegate_.decode(image, hints);
    }
    void reset() override { delegate_.reset(); }

private:
    void doDecodeMultiple(BinaryBitmap& image, const DecodeHints* hints, std::vector<Result>& results, int xOffset,
                          int yOffset, int currentDepth);

    Reader& delegate_;
};

} // namespace Barvik::Multi
