#pragma once
// The contract every symbology reader implements.

#include "barvik/core/BinaryBitmap.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Result.h"

#include <optional>

namespace Barvik {

class Reader {
public:
    virtual ~Reader() = default;

    /// The symbol found in `image`, or nullopt when none of the reader's kind was found or decoded
    /// (including failed checksums and malformed content). Never throws for image content.
    std::optional<Result> decode(BinaryBitmap& image) { return decode(image, nullptr); }
    /// `hints` may be nullptr (no hints).
    virtual std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) = 0;
    /// Drops any state kept from an earlier call.
    virtual void reset() {}
};

} // namespace Barvik
