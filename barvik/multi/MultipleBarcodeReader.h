#pragma once
// Readers that report every symbol they find in one image.

#include "barvik/core/BinaryBitmap.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Result.h"

#include <optional>
#include <vector>

namespace Barvik::Multi {

class MultipleBarcodeReader {
public:
    virtual ~MultipleBarcodeReader() = default;
    /// The symbols found, in the order found; nullopt (never an empty vector) when there are none.
    std::optional<std::vector<Result>> decodeMultiple(BinaryBitmap& image) { return decodeMultiple(image, nullptr); }
    virtual std::optional<std::vector<Result>> decodeMultiple(BinaryBitmap& image, const DecodeHints* hints) = 0;
};

} // namespace Barvik::Multi
