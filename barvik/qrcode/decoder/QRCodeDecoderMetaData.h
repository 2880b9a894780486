#pragma once
// Extra decoding facts a QR decoder hands to its reader through DecoderResult::Other().

#include "barvik/core/Result.h"

#include <utility>

namespace Barvik::QrCode::Internal {

class QRCodeDecoderMetaData final {
public:
    explicit QRCodeDecoderMetaData(bool mirrored) : mirrored_(mirrored) {}

    /// True when the symbol could only be read as a mirror image.
    bool IsMirrored() const { return mirrored_; }

    /// A mirrored symbol was detected with its bottom-left and top-right finder patterns swapped:
    /// swaps the first and third points back (when there are at least three).
    void applyMirroredCorrection(ResultPoints& points) const;

private:
    bool mirrored_;
};

} // namespace Barvik::QrCode::Internal
