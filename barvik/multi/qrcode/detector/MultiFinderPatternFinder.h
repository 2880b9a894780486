#pragma once
// Finds the finder patterns of every QR symbol in an image: every sampled row is scanned to its
// end, and every plausible triple of candidates (similar module sizes, two equal legs at a right
// angle) is reported.

#include "barvik/qrcode/detector/FinderPatternFinder.h"

#include <vector>

namespace Barvik::Multi::QrCode::Internal {

using Barvik::QrCode::Internal::FinderPattern;
using Barvik::QrCode::Internal::FinderPatternInfo;

/// Serves one detection. Borrows the image, which must outlive the finder.
class MultiFinderPatternFinder : public Barvik::QrCode::Internal::FinderPatternFinder {
public:
    static constexpr float MAX_MODULE_COUNT_PER_EDGE = 180;
    static constexpr float MIN_MODULE_COUNT_PER_EDGE = 9;
    static constexpr float DIFF_MODSIZE_CUTOFF_PERCENT = 0.05f;
    static constexpr float DIFF_MODSIZE_CUTOFF = 0.5f;
    /// Candidates that take part in the triple search: the most often confirmed ones. The search
    /// is cubic in this number; an image tiled with finder-like marks would otherwise take hours.
    static constexpr size_t MAX_TRIPLE_CANDIDATES = 48;
    /// Triples reported per image; each costs a sampling and a decoding attempt. A grid of equal
    /// symbols makes many right-angled triples across neighbouring symbols, so this is generous.
    static constexpr size_t MAX_TRIPLES = 256;

    using FinderPatternFinder::FinderPatternFinder;

    /// Each triple ordered bottom-left, top-left, top-right; empty when there is none.
    /// `tryHarder` scans every third row; `pureBarcode` also cross-checks the diagonal.
    std::vector<FinderPatternInfo> findMulti(bool tryHarder, bool pureBarcode);

    /// Larger estimated module size first.
    static bool moduleSizeDescending(const FinderPattern& a, const FinderPattern& b)
    {
        return b.EstimatedModuleSize() < a.EstimatedModuleSize();
    }

private:
    std::vector<std::array<FinderPattern, 3>> selectMultipleBestPatterns();
};

} // namespace Barvik::Multi::QrCode::Internal
