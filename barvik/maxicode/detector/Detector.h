#pragma once
// Finds MaxiCode symbols in photographs by their bull's-eye and samples their module grid.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/common/LuminanceSource.h"
#include "barvik/core/Result.h"
#include "barvik/maxicode/decoder/Decoder.h"

#include <optional>

namespace Barvik::Maxicode::Internal {

class Detector final {
public:
    Detector(const Common::LuminanceSource& source, const Common::BitMatrix& blackMatrix)
        : source_(source), blackMatrix_(blackMatrix)
    {
    }

    /// The first candidate symbol that decodes; `corners` receives its four corner points.
    std::optional<Common::DecoderResult> detectAndDecode(const Decoder& decoder, ResultPoints& corners) const;

private:
    const Common::LuminanceSource& source_;
    const Common::BitMatrix& blackMatrix_;
};

} // namespace Barvik::Maxicode::Internal
