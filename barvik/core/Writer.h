#pragma once
// The interface every symbology writer implements.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/EncodeHintType.h"

#include <string_view>

namespace Barvik {

class Writer {
public:
    virtual ~Writer() = default;

    /// Encodes `contents` (UTF-8) as a symbol of `format` into a matrix of at least `width` x
    /// `height` pixels (0 lets the writer choose its natural size), quiet zone included; a set
    /// bit is a dark module. Throws ArgumentException when `format` is not the writer's own, and
    /// WriterException (QR Code, PDF417, 1D) or ArgumentException (Data Matrix, Aztec) when the
    /// contents cannot be encoded. `hints` may be nullptr.
    virtual Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                     const EncodeHints* hints) = 0;

    /// The same without hints. Implementations bring it into scope with `using Writer::encode;`.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height)
    {
        return encode(contents, format, width, height, nullptr);
    }

protected:
    Writer() = default;
    Writer(const Writer&) = default;
    Writer& operator=(const Writer&) = default;
};

} // namespace Barvik
