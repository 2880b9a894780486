#pragma once
// What a two-dimensional detector hands to its reader: the sampled modules and the points found.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/Result.h"

#include <utility>

namespace Barvik::Common {

/// A plain value; symbology detectors may derive richer results from it.
class DetectorResult {
public:
    DetectorResult(BitMatrix bits, ResultPoints points) : bits_(std::move(bits)), points_(std::move(points)) {}
    virtual ~DetectorResult() = default;
    DetectorResult(const DetectorResult&) = default;
    DetectorResult(DetectorResult&&) = default;
    DetectorResult& operator=(const DetectorResult&) = default;
    DetectorResult& operator=(DetectorResult&&) = default;

    /// One bit per module.
    const BitMatrix& Bits() const { return bits_; }
    void setBits(BitMatrix bits) { bits_ = std::move(bits); }
    /// Image points in the order the detector defines.
    const ResultPoints& Points() const { return points_; }
    void setPoints(ResultPoints points) { points_ = std::move(points); }

private:
    BitMatrix bits_;
    ResultPoints points_;
};

} // namespace Barvik::Common
