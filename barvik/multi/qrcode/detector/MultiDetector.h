#pragma once
// Locates every QR symbol in a black matrix: one sampled grid per plausible finder triple.

#include "barvik/qrcode/detector/Detector.h"

#include <vector>

namespace Barvik::Multi::QrCode::Internal {

/// Serves one detection. Borrows the image, which must outlive the detector.
class MultiDetector : public Barvik::QrCode::Internal::Detector {
public:
    using Detector::Detector;

    /// Reads NEED_RESULT_POINT_CALLBACK, TRY_HARDER and PURE_BARCODE. The grids in finder order;
    /// empty when there is none.
    std::vector<Common::DetectorResult> detectMulti(const DecodeHints* hints);
};

} // namespace Barvik::Multi::QrCode::Internal
