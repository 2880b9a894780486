#pragma once
// The symbols a PDF417 detection found: the matrix searched and eight vertices per symbol.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultPoint.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Barvik::PDF417::Internal {

/// 0/1: left end of the start pattern on its top/bottom row; 2/3: right end of the stop pattern
/// on its top/bottom row; 4/5: right end of the start pattern (left corners of the codeword
/// area); 6/7: left end of the stop pattern (right corners). A pattern not found leaves its four
/// points absent.
using Vertices = std::array<std::optional<ResultPoint>, 8>;

class PDF417DetectorResult {
public:
    PDF417DetectorResult(std::shared_ptr<const Common::BitMatrix> bits, std::vector<Vertices> points,
                         bool sawShortPattern = false)
        : bits_(std::move(bits)), points_(std::move(points)), sawShortPattern_(sawShortPattern)
    {}

    /// The matrix the points lie in: the image's black matrix, or its copy turned by 180 degrees.
    const Common::BitMatrix& Bits() const { return *bits_; }
    /// One entry per symbol, in the order found; empty when nothing was found.
    const std::vector<Vertices>& Points() const { return points_; }
    /// Whether a guard pattern too short to be a symbol's ended one of the searches; without one,
    /// a search that looks past such patterns finds exactly what this one found.
    bool SawShortPattern() const { return sawShortPattern_; }

private:
    std::shared_ptr<const Common::BitMatrix> bits_;
    std::vector<Vertices> points_;
    bool sawShortPattern_ = false;
};

} // namespace Barvik::PDF417::Internal
