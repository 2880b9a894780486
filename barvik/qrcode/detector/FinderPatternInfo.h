#pragma once
// The three finder patterns of one symbol, in their roles.

#include "barvik/qrcode/detector/FinderPattern.h"

#include <array>

namespace Barvik::QrCode::Internal {

class FinderPatternInfo {
public:
    /// `patternCenters` in the order bottom-left, top-left, top-right.
    explicit FinderPatternInfo(const std::array<FinderPattern, 3>& patternCenters)
        : bottomLeft_(patternCenters[0]), topLeft_(patternCenters[1]), topRight_(patternCenters[2]) {}

    const FinderPattern& BottomLeft() const { return bottomLeft_; }
    const FinderPattern& TopLeft() const { return topLeft_; }
    const FinderPattern& TopRight() const { return topRight_; }

private:
    FinderPattern bottomLeft_;
    FinderPattern topLeft_;
    FinderPattern topRight_;
};

} // namespace Barvik::QrCode::Internal
