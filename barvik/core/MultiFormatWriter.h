#pragma once
// Chooses the symbology writer by format.

#include "barvik/core/Writer.h"

#include <vector>

namespace Barvik {

class MultiFormatWriter : public Writer {
public:
    using Writer::encode;

    /// Encodes with a new writer for `format`. Throws ArgumentException "No encoder available for
    /// format " + the format's name (its number when it names no single symbology) for formats
    /// without a writer; otherwise the chosen writer's errors.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;

    /// The formats that have a writer, in a fixed order.
    static std::vector<BarcodeFormat> SupportedWriters();
};

} // namespace Barvik
