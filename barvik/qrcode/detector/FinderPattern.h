#pragma once
// A candidate finder pattern: estimated centre and module size, and how many row scans confirmed it.

#include "barvik/core/ResultPoint.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <span>

namespace Barvik::QrCode::Internal {

class FinderPattern {
public:
    FinderPattern() = default;
    FinderPattern(float posX, float posY, float estimatedModuleSize, int count = 1)
        : x_(posX), y_(posY), estimatedModuleSize_(estimatedModuleSize), count_(count) {}

    float X() const { return x_; }
    float Y() const { return y_; }
    float EstimatedModuleSize() const { return estimatedModuleSize_; }
    int Count() const { return count_; }

    operator ResultPoint() const { return ResultPoint(x_, y_); }
    /// Equal centres.
    bool operator==(const FinderPattern& other) const { return x_ == other.x_ && y_ == other.y_; }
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

    /// This pattern merged with a new sighting at row i, column j, weighted by the sightings so far.
    FinderPattern combineEstimate(float i, float j, float newModuleSize) const
    {
        const int combinedCount = count_ + 1;
        const float n = static_cast<float>(count_);
        const float combinedX = (n * x_ + j) / static_cast<float>(combinedCount);
        const float combinedY = (n * y_ + i) / static_cast<float>(combinedCount);
        const float combinedModuleSize = (n * estimatedModuleSize_ + newModuleSize) / static_cast<float>(combinedCount);
        return FinderPattern(combinedX, combinedY, combinedModuleSize, combinedCount);
    }

    /// Orders three patterns in place as bottom-left, top-left, top-right.
    static void orderBestPatterns(std::span<FinderPattern> patterns)
    {
        ResultPoint::orderBestPatterns(patterns);
    }
    static float distance(const FinderPattern& pattern1, const FinderPattern& pattern2)
    {
        return ResultPoint::distance(pattern1, pattern2);
    }

private:
    float x_ = 0;
    float y_ = 0;
    float estimatedModuleSize_ = 0;
    int count_ = 1;
};

} // namespace Barvik::QrCode::Internal
