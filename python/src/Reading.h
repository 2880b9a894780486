#pragma once
// Decoding for the Python module: settings in, library results out, with the GIL released.

#include "ImageInput.h"

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/Result.h"

#include <optional>
#include <string>
#include <vector>

namespace Barvik::Python {

struct ReadSettings {
    BarcodeFormatList formats; // empty: every format
    bool tryHarder = false;
    bool tryInverted = false;
    bool pureBarcode = false;
    bool autoRotate = false;
    bool multi = true;
    std::optional<std::string> characterSet;
};

/// The format named `name` (case-insensitive); ValueError for an unknown name.
BarcodeFormat formatFromName(const std::string& name);

/// Every symbol found (at most one unless `settings.multi`). Releases the GIL while it works, so
/// `view` must stay valid without it.
std::vector<Result> readBarcodes(PixelView& view, const ReadSettings& settings);

} // namespace Barvik::Python
