#include "barvik/multi/qrcode/detector/MultiDetector.h"

#include "barvik/core/SupportClass.h"
#include "barvik/multi/qrcode/detector/MultiFinderPatternFinder.h"

namespace Barvik::Multi::QrCode::Internal {

std::vector<Common::DetectorResult> MultiDetector::detectMulti(const DecodeHints* hints)
{
    const auto callback =
        SupportClass::GetValue<ResultPointCallback>(hints, DecodeHintType::NEED_RESULT_POINT_CALLBACK, nullptr);
    MultiFinderPatternFinder finder(Image(), callback);
    std::vector<Common::DetectorResult> results;
    for (const auto& info : finder.findMulti(hints)) {
        if (auto result = processFinderPatternInfo(info))
            results.push_back(std::move(*result));
    }
    return results;
}

} // namespace Barvik::Multi::QrCode::Internal
