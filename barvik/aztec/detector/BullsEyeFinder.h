#pragma once
// Looks for Aztec bull's-eyes anywhere in a binarized image, for symbols away from its centre.

#include "barvik/aztec/detector/Detector.h"
#include "barvik/common/BitMatrix.h"

#include <vector>

namespace Barvik::Aztec::Internal {

/// Scans every `rowStep`-th row for seven runs of about equal width with a dark run in the
/// middle and dark runs on both sides (the centre module and the rings around it, which compact
/// and full-range symbols share), confirms them in the column through the middle, and returns the centres
/// found with their module sizes, the widest patterns first, at most `maxCandidates`, none closer to another than a few
/// modules.
struct BullsEyeCandidate {
    Detector::Point center;
    float moduleSize;
};

/// With `thinCentre`, the centre run may be narrower than the rings (blurred or tiny symbols).
std::vector<BullsEyeCandidate> findBullsEyeCenters(const Common::BitMatrix& image, int rowStep, int maxCandidates,
                                                  bool thinCentre = false);

} // namespace Barvik::Aztec::Internal
