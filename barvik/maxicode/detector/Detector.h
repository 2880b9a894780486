#pragma once
// Finds MaxiCode symbols in photographs by their bull's-eye and samples their module grid.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DecoderResult.h"
#include "barvik/common/LuminanceSource.h"
#include "barvik/core/Result.h"
#include "barvik/maxicode/decoder/Decoder.h"
#include "barvik/maxicode/detector/BullseyeFinder.h"

#include <optional>
#include <span>

namespace Barvik::Maxicode::Internal {

class Detector final {
public:
    Detector(const Common::LuminanceSource& source, const Common::BitMatrix& blackMatrix)
        : source_(source), blackMatrix_(blackMatrix)
    {
    }

    /// The first candidate symbol that decodes; `corners` receives its four corner points.
    std::optional<Common::DecoderResult> detectAndDecode(const Decoder& decoder, ResultPoints& corners) const;

    /// The same around the given bull's-eyes only (the quick path's).
    std::optional<Common::DecoderResult> detectAndDecode(const Decoder& decoder, ResultPoints& corners,
                                                         std::span<const BullseyeCandidate> candidates) const;

    /// Bull's-eyes the thorough search tries per image.
    static constexpr int MAX_CANDIDATES = 8;

private:
    const Common::LuminanceSource& source_;
    const Common::BitMatrix& blackMatrix_;
};

} // namespace Barvik::Maxicode::Internal
