#pragma once
// A candidate alignment pattern: estimated centre and module size.

#include "barvik/core/ResultPoint.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace Barvik::QrCode::Internal {

class AlignmentPattern {
public:
    AlignmentPattern() = default;
    AlignmentPattern(float posX, float posY, float estimatedModuleSize)
        : x_(posX), y_(posY), estimatedModuleSize_(estimatedModuleSize) {}

    float X() const { return x_; }
    float Y() const { return y_; }
    float EstimatedModuleSize() const { return estimatedModuleSize_; }

    operator ResultPoint() const { return ResultPoint(x_, y_); }
    bool operator==(const AlignmentPattern& other) const { return x_ == other.x_ && y_ == other.y_; }
    /// The hash code and text form of the centre as a ResultPoint.
    int32_t GetHashCode() const { return ResultPoint(*this).GetHashCode(); }
    std::string ToString() const { return ResultPoint(*this).ToString(); }

    /// Whether a pattern of `moduleSize` centred at row i, column j is this one seen again.
    bool aboutEquals(float moduleSize, float i, float j) const
    {
        if (std::abs(i - y_) <= moduleSize && std::abs(j - x_) <= moduleSize) {
            const float moduleSizeDiff = std::abs(moduleSize - estimatedModuleSize_);
            return moduleSizeDiff <= 1.0f || moduleSizeDiff <= estimatedModuleSize_;
        }
        return false;
    }

    /// The average of this pattern and a new sighting at row i, column j.
    AlignmentPattern combineEstimate(float i, float j, float newModuleSize) const
    {
        return AlignmentPattern((x_ + j) / 2.0f, (y_ + i) / 2.0f, (estimatedModuleSize_ + newModuleSize) / 2.0f);
    }

private:
    float x_ = 0;
    float y_ = 0;
    float estimatedModuleSize_ = 0;
};

} // namespace Barvik::QrCode::Internal
