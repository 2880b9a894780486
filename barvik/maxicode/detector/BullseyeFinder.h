#pragma once
// Finds the bull's-eye of MaxiCode symbols in a binarized image: a light centre inside three dark
// rings, which every line through the centre crosses as 11 runs of about the same width (the
// centre run a little wider), whatever the rotation and, the ratios surviving an affine map,
// under moderate tilt.

#include "barvik/common/BitMatrix.h"

#include <vector>

namespace Barvik::Maxicode::Internal {

struct BullseyeCandidate {
    float x = 0;
    float y = 0;
    float ringWidth = 0; ///< mean width of one ring (dark or light) in pixels
    int hits = 0;        ///< scan rows that confirmed this centre
};

class BullseyeFinder final {
public:
    /// Candidates with the most confirmations first, at most `maxCandidates`.
    static std::vector<BullseyeCandidate> find(const Common::BitMatrix& image, int maxCandidates);

    /// The same search, cheap enough for every frame of the quick path, for clean symbols with
    /// rings of two pixels or more: every second row, and there only stretches free of single-pixel
    /// runs (speckle) that bend a few rows away (unlike stripes); a window of runs must also close
    /// above or below where a bull's-eye's centre would, and a confirmed centre must show the rings
    /// on rays all round, as circles seen through any tilt do and square rings do not.
    static std::vector<BullseyeCandidate> findQuick(const Common::BitMatrix& image, int maxCandidates);
};

} // namespace Barvik::Maxicode::Internal
