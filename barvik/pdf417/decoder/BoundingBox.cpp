/*
 * Holds a region of the image given by four corners, with integer x and y extremes taken from them
 * at construction. Create fills a missing left or right side with the image's first or last
 * column. merge joins one box's left side with another's right side, and addMissingRows returns a
 * copy with one side stretched up or down within the image. Boxes keep a pointer to the image, so
 * the image must outlive them.
 */
#include "barvik/pdf417/decoder/BoundingBox.h"

#include <algorithm>

namespace Barvik::PDF417::Internal {

std::optional<BoundingBox> BoundingBox::Create(const Common::BitMatrix& image, const std::optional<ResultPoint>& topLeft,
                                               const std::optional<ResultPoint>& bottomLeft,
                                               const std::optional<ResultPoint>& topRight,
                                               const std::optional<ResultPoint>& bottomRight)
{
    // Rejected when neither top corner, or neither bottom corner, is given, or a side has its top
    // without its bottom. A side with only its bottom passes but is treated as missing, and that
    // bottom corner is dropped below.
    if ((!topLeft && !topRight) || (!bottomLeft && !bottomRight) || (topLeft && !bottomLeft) ||
        (topRight && !bottomRight))
        return std::nullopt;
    const float lastColumn = static_cast<float>(image.Width() - 1);
    // The missing left side is placed on column 0 at the right corners' heights: topRight (120,
    // 40) gives topLeft (0, 40).
    if (!topLeft)
        return BoundingBox(image, ResultPoint(0, topRight->Y()), ResultPoint(0, bottomRight->Y()), *topRight,
                           *bottomRight);
    // The missing right side is placed on the last column at the left corners' heights; an image
    // 200 wide puts it at x 199.
    if (!topRight)
        return BoundingBox(image, *topLeft, *bottomLeft, ResultPoint(lastColumn, topLeft->Y()),
                           ResultPoint(lastColumn, bottomLeft->Y()));
    return BoundingBox(image, *topLeft, *bottomLeft, *topRight, *bottomRight);
}

// minX comes from the left corners, maxX from the right, minY from the tops and maxY from the
// bottoms, each truncated toward zero by the int cast.
BoundingBox::BoundingBox(const Common::BitMatrix& image, ResultPoint topLeft, ResultPoint bottomLeft,
                         ResultPoint topRight, ResultPoint bottomRight)
    : image_(&image), topLeft_(topLeft), bottomLeft_(bottomLeft), topRight_(topRight), bottomRight_(bottomRight),
      minX_(static_cast<int>(std::min(topLeft.X(), bottomLeft.X()))),
      maxX_(static_cast<int>(std::max(topRight.X(), bottomRight.X()))),
      minY_(static_cast<int>(std::min(topLeft.Y(), topRight.Y()))),
      maxY_(static_cast<int>(std::max(bottomLeft.Y(), bottomRight.Y())))
{}

std::optional<BoundingBox> BoundingBox::merge(const std::optional<BoundingBox>& leftBox,
                                              const std::optional<BoundingBox>& rightBox)
{
    // Either box missing returns the other as it is, and both missing give nullopt. The merged box
    // uses the left box's image.
    if (!leftBox)
        return rightBox;
    if (!rightBox)
        return leftBox;
    return BoundingBox(*leftBox->image_, leftBox->topLeft_, leftBox->bottomLeft_, rightBox->topRight_,
                       rightBox->bottomRight_);
}

BoundingBox BoundingBox::addMissingRows(int missingStartRows, int missingEndRows, bool isLeft) const
{
    ResultPoint newTopLeft = topLeft_;
    ResultPoint newBottomLeft = bottomLeft_;
    ResultPoint newTopRight = topRight_;
    ResultPoint newBottomRight = bottomRight_;

    // Only the side chosen by isLeft moves, and the other side keeps its corners. Top y 10 with 15
    // missing rows clamps to 0 rather than -5.
    if (missingStartRows > 0) {
        const ResultPoint& top = isLeft ? topLeft_ : topRight_;
        const int newMinY = std::max(0, static_cast<int>(top.Y()) - missingStartRows);
        const ResultPoint newTop(top.X(), static_cast<float>(newMinY));
        (isLeft ? newTopLeft : newTopRight) = newTop;
    }
    if (missingEndRows > 0) {
        const ResultPoint& bottom = isLeft ? bottomLeft_ : bottomRight_;
        // Clamped to the last pixel row: bottom y 95 with 10 missing rows in an image 100 high
        // gives 99.
        const int newMaxY = std::min(image_->Height() - 1, static_cast<int>(bottom.Y()) + missingEndRows);
        const ResultPoint newBottom(bottom.X(), static_cast<float>(newMaxY));
        (isLeft ? newBottomLeft : newBottomRight) = newBottom;
    }
    // The extremes are computed again from the new corners, and this box stays unchanged.
    return BoundingBox(*image_, newTopLeft, newBottomLeft, newTopRight, newBottomRight);
}

} // namespace Barvik::PDF417::Internal
