#pragma once
// Looks for an alignment pattern (a 1:1:1 light-dark-light run around a one-module dark centre)
// inside a small search rectangle where the detector expects one.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultPoint.h"
#include "barvik/qrcode/detector/AlignmentPattern.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Barvik::QrCode::Internal {

/// Serves one search. Borrows the image, which must outlive the finder.
class AlignmentPatternFinder final {
public:
    /// Bound on distinct candidates kept; once reached the search ends with the first one.
    static constexpr size_t MAX_CANDIDATES = 256;

    /// Searches columns startX .. startX + width - 1 and rows startY .. startY + height, which
    /// must lie inside the image, for a pattern with modules of about `moduleSize` pixels.
    AlignmentPatternFinder(const Common::BitMatrix& image, int startX, int startY, int width, int height,
                           float moduleSize, ResultPointCallback resultPointCallback = nullptr);

    /// The first pattern confirmed twice, else the first one seen; nullopt when none.
    std::optional<AlignmentPattern> find();
    /// Every candidate of the whole search rectangle (for a second look when the one find()
    /// returns does not give a readable grid).
    std::vector<AlignmentPattern> findAll();

private:
    bool foundPatternCross(std::span<const int, 3> stateCount) const;
    std::optional<float> crossCheckVertical(int startI, int centerJ, int maxCount, int originalStateCountTotal);
    /// Scans the rows from the middle outwards; stops at the first candidate seen twice unless
    /// `all` is set.
    std::optional<AlignmentPattern> scan(bool all);
    std::optional<AlignmentPattern> handlePossibleCenter(std::span<const int, 3> stateCount, int i, int j);

    const Common::BitMatrix* image_; // never null
    std::vector<AlignmentPattern> possibleCenters_;
    int startX_;
    int startY_;
    int width_;
    int height_;
    float moduleSize_;
    std::array<int, 3> crossCheckStateCount_{};
    ResultPointCallback resultPointCallback_;
};

} // namespace Barvik::QrCode::Internal
