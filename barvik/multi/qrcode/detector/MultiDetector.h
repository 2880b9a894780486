#pragma once
// Locates every QR symbol in a black matrix: one sampled grid per plausible finder triple.

#include "barvik/qrcode/detector/Detector.h"

#include <vector>

namespace Barvik::Multi::QrCode::Internal {

/// Serves one detection. Borrows the image, which must outlive the detector.
class MultiDetector : public Barvik::QrCode::Internal::Detector {
public:
    using Detector::Detector;

    /// The grids in finder order; empty when there is none. `callback` (may be empty) hears of
    /// every finder candidate.
    std::vector<Common::DetectorResult> detectMulti(bool tryHarder, bool pureBarcode,
                                                    const ResultPointCallback& callback);
};

} // namespace Barvik::Multi::QrCode::Internal
