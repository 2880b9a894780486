#include "barvik/multi/qrcode/detector/MultiFinderPatternFinder.h"


#include <algorithm>
#include <cmath>

namespace Barvik::Multi::QrCode::Internal {

namespace {

// Whether two module sizes are too different for one symbol (sizes ordered a >= b).
bool moduleSizesDiffer(float a, float b)
{
    const float difference = a - b;
    return std::abs(difference) > MultiFinderPatternFinder::DIFF_MODSIZE_CUTOFF &&
           difference / std::min(a, b) >= MultiFinderPatternFinder::DIFF_MODSIZE_CUTOFF_PERCENT;
}

// Whether an ordered triple (bottom-left, top-left, top-right) has the shape of one symbol whose
// largest module size is `moduleSize`.
bool isSymbolShaped(const std::array<FinderPattern, 3>& triple, float moduleSize)
{
    const float leftLeg = FinderPattern::distance(triple[1], triple[0]);
    const float diagonal = FinderPattern::distance(triple[2], triple[0]);
    const float topLeg = FinderPattern::distance(triple[1], triple[2]);

    const float moduleCount = (leftLeg + topLeg) / (moduleSize * 2.0f);
    if (!(moduleCount <= MultiFinderPatternFinder::MAX_MODULE_COUNT_PER_EDGE &&
          moduleCount >= MultiFinderPatternFinder::MIN_MODULE_COUNT_PER_EDGE))
        return false;
    // The two legs are of equal length...
    if (!(std::abs((leftLeg - topLeg) / std::min(leftLeg, topLeg)) < 0.1f))
        return false;
    // ...and meet at a right angle.
    const float expectedDiagonal = std::sqrt(leftLeg * leftLeg + topLeg * topLeg);
    return std::abs((diagonal - expectedDiagonal) / std::min(diagonal, expectedDiagonal)) < 0.1f;
}

} // namespace

std::vector<FinderPatternInfo> MultiFinderPatternFinder::findMulti(bool tryHarder, bool pureBarcode)
{
    // Rows as sparse as the single-symbol scan, but never skipped further and never stopped early.
    const int maxI = Image().Height();
    int iSkip = static_cast<int>(static_cast<float>(maxI) / static_cast<float>(4 * MAX_MODULES) * 3.0f);
    if (iSkip < MIN_SKIP || tryHarder)
        iSkip = MIN_SKIP;
    scanAllRows(iSkip - 1, iSkip, pureBarcode);

    std::vector<FinderPatternInfo> infos;
    for (auto& triple : selectMultipleBestPatterns()) {
        FinderPattern::orderBestPatterns(triple);
        infos.emplace_back(triple);
    }
    return infos;
}

std::vector<std::array<FinderPattern, 3>> MultiFinderPatternFinder::selectMultipleBestPatterns()
{
    std::vector<FinderPattern> candidates = possibleCenters_;
    const size_t size = candidates.size();
    if (size < 3)
        return {};
    if (size == 3)
        return {{candidates[0], candidates[1], candidates[2]}};

    if (candidates.size() > MAX_TRIPLE_CANDIDATES) {
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const FinderPattern& a, const FinderPattern& b) { return a.Count() > b.Count(); });
        candidates.resize(MAX_TRIPLE_CANDIDATES);
    }
    std::stable_sort(candidates.begin(), candidates.end(), moduleSizeDescending);

    std::vector<std::array<FinderPattern, 3>> triples;
    const size_t count = candidates.size();
    for (size_t i = 0; i + 2 < count; ++i) {
        const FinderPattern& p1 = candidates[i];
        for (size_t j = i + 1; j + 1 < count; ++j) {
            const FinderPattern& p2 = candidates[j];
            // Sorted by size: every later p2 differs even more from p1.
            if (moduleSizesDiffer(p1.EstimatedModuleSize(), p2.EstimatedModuleSize()))
                break;
            for (size_t k = j + 1; k < count; ++k) {
                const FinderPattern& p3 = candidates[k];
                if (moduleSizesDiffer(p2.EstimatedModuleSize(), p3.EstimatedModuleSize()))
                    break;
                std::array<FinderPattern, 3> test = {p1, p2, p3};
                FinderPattern::orderBestPatterns(test);
                if (!isSymbolShaped(test, p1.EstimatedModuleSize()))
                    continue;
                triples.push_back(test);
                if (triples.size() >= MAX_TRIPLES)
                    return triples;
            }
        }
    }
    return triples;
}

} // namespace Barvik::Multi::QrCode::Internal
