/*
 * Turns each finder triple reported by the multi-pattern finder into a sampled grid, keeping the
 * triples' order and dropping those that processFinderPatternInfo cannot resolve.
 */
#include "barvik/multi/qrcode/detector/MultiDetector.h"

#include "barvik/multi/qrcode/detector/MultiFinderPatternFinder.h"

namespace Barvik::Multi::QrCode::Internal {

std::vector<Common::DetectorResult> MultiDetector::detectMulti(bool tryHarder, bool pureBarcode,
                                                               const ResultPointCallback& callback)
{
    MultiFinderPatternFinder finder(Image(), callback);
    std::vector<Common::DetectorResult> results;
    for (const auto& info : finder.findMulti(tryHarder, pureBarcode)) {
        // A triple that yields no grid is skipped, and the search goes on with the rest.
        if (auto result = processFinderPatternInfo(info))
            results.push_back(std::move(*result));
    }
    return results;
}

} // namespace Barvik::Multi::QrCode::Internal
