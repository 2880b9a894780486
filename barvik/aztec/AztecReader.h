#pragma once
// Reads one Aztec symbol from a binarized image.

#include "barvik/core/Reader.h"

namespace Barvik::Aztec {

/// Finds the bull's-eye nearest the image centre and reads the symbol around it, unmirrored and
/// then mirrored; when that finds nothing, looks for bull's-eyes elsewhere in the image (with
/// TRY_HARDER on every other row, else every fourth). Reports the text, the symbol's four
/// corners and AZTEC_EXTRA_METADATA. Holds no state.
class AztecReader final : public Reader {
public:
    using Reader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override;
    void reset() override {}
};

} // namespace Barvik::Aztec
