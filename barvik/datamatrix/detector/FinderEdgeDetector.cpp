#include "barvik/datamatrix/detector/FinderEdgeDetector.h"

#include "barvik/datamatrix/decoder/Version.h"
#include "barvik/datamatrix/detector/DarkComponents.h"
#include "barvik/datamatrix/detector/Detector.h"
#include "barvik/datamatrix/detector/FinderEdges.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Barvik::Datamatrix::Internal {

namespace {

// The smallest symbol (10 modules of at least 1.5 pixels) spans this many pixels.
constexpr int MIN_SYMBOL_PIXELS = 14;
// Blur, noise and the pixel steps of a tilted edge miscount the clock modules by a few, more
// often too many than too few.
constexpr int COUNT_TOLERANCE = 4;
// Pixels the completed top-right corner must lie from the fitted one to be tried as well.
constexpr float MIN_CORNER_SHIFT = 1.0f;

} // namespace

bool searchByFinderEdges(const Common::BitMatrix& image, const FinderEdgeSearch& search, FinderEdgeScratch& scratch,
                         const std::function<bool(const Common::DetectorResult&)>& accept)
{
    if (search.skipNoise)
        scratch.noise.compute(image);
    const std::vector<DarkComponent> components = findDarkComponents(
        image, MIN_SYMBOL_PIXELS, search.maxPatches, scratch.components, search.skipNoise ? &scratch.noise : nullptr);
    std::vector<const Version*> sizes;
    const auto tryOutlines = [&](EdgeStrength strength) {
        for (const DarkComponent& component : components) {
            for (const SymbolOutline& outline : findSymbolOutlines(image, component, strength)) {
                sizes.clear();
                for (const Version& version : Version::versions())
                    if (std::abs(version.getSymbolSizeColumns() - outline.columns) <= COUNT_TOLERANCE
                        && std::abs(version.getSymbolSizeRows() - outline.rows) <= COUNT_TOLERANCE)
                        sizes.push_back(&version);
                const auto misfit = [&](const Version* v) {
                    return std::abs(v->getSymbolSizeColumns() - outline.columns)
                           + std::abs(v->getSymbolSizeRows() - outline.rows);
                };
                std::stable_sort(sizes.begin(), sizes.end(),
                                 [&](const Version* a, const Version* b) { return misfit(a) < misfit(b); });
                // The fitted top-right corner, then the one completing the parallelogram of the
                // other three: the clock edges' fit can slip a module where the quiet zone is
                // narrow or noisy.
                const ResultPoint completed(outline.topLeft.X() + outline.bottomRight.X() - outline.bottomLeft.X(),
                                            outline.topLeft.Y() + outline.bottomRight.Y() - outline.bottomLeft.Y());
                const int corners = ResultPoint::distance(completed, outline.topRight) > MIN_CORNER_SHIFT ? 2 : 1;
                for (int corner = 0; corner < corners; ++corner) {
                    const ResultPoint& topRight = corner == 0 ? outline.topRight : completed;
                    for (const Version* version : sizes) {
                        const auto sampled = sampleWithOuterCorners(image, outline.topLeft, outline.bottomLeft,
                                                                    outline.bottomRight, topRight,
                                                                    version->getSymbolSizeColumns(),
                                                                    version->getSymbolSizeRows());
                        if (sampled && accept(*sampled))
                            return true;
                    }
                }
            }
        }
        return false;
    };
    return (search.solidEdges && tryOutlines(EdgeStrength::Strong))
           || (search.raggedEdges && tryOutlines(EdgeStrength::Weak));
}

bool searchByFinderEdges(const Common::BitMatrix& image, int maxPatches,
                         const std::function<bool(const Common::DetectorResult&)>& accept)
{
    FinderEdgeScratch scratch;
    return searchByFinderEdges(image, FinderEdgeSearch{maxPatches, true, false, false}, scratch, accept);
}

} // namespace Barvik::Datamatrix::Internal
