#pragma once
// The image area of one symbol's codewords: four corners and their integer bounds.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/ResultPoint.h"

#include <optional>

namespace Barvik::PDF417::Internal {

class BoundingBox {
public:
    /// nullopt when both top or both bottom corners are absent, or a top corner lacks its bottom
    /// corner. A missing side is completed at the image edge.
    static std::optional<BoundingBox> Create(const Common::BitMatrix& image, const std::optional<ResultPoint>& topLeft,
                                             const std::optional<ResultPoint>& bottomLeft,
                                             const std::optional<ResultPoint>& topRight,
                                             const std::optional<ResultPoint>& bottomRight);
    /// The left corners of `leftBox` and the right corners of `rightBox`; either may be absent.
    static std::optional<BoundingBox> merge(const std::optional<BoundingBox>& leftBox,
                                            const std::optional<BoundingBox>& rightBox);

    /// A copy whose top (bottom) corner on the given side moved up (down) by the missing rows,
    /// within the image.
    BoundingBox addMissingRows(int missingStartRows, int missingEndRows, bool isLeft) const;

    const ResultPoint& TopLeft() const { return topLeft_; }
    const ResultPoint& TopRight() const { return topRight_; }
    const ResultPoint& BottomLeft() const { return bottomLeft_; }
    const ResultPoint& BottomRight() const { return bottomRight_; }
    int MinX() const { return minX_; }
    int MaxX() const { return maxX_; }
    int MinY() const { return minY_; }
    int MaxY() const { return maxY_; }

private:
    BoundingBox(const Common::BitMatrix& image, ResultPoint topLeft, ResultPoint bottomLeft, ResultPoint topRight,
                ResultPoint bottomRight);

    const Common::BitMatrix* image_;
    ResultPoint topLeft_;
    ResultPoint bottomLeft_;
    ResultPoint topRight_;
    ResultPoint bottomRight_;
    int minX_;
    int maxX_;
    int minY_;
    int maxY_;
};

} // namespace Barvik::PDF417::Internal
