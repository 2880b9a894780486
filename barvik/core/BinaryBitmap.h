#pragma once
// The image as readers see it: one binarizer over one luminance source, with the black matrix
// cached after the first request.

#include "barvik/common/Binarizer.h"

#include <memory>
#include <optional>
#include <string>

namespace Barvik {

class BinaryBitmap {
public:
    /// Throws ArgumentException "Binarizer must be non-null." for a null binarizer. `fallback`, if
    /// given, is a second binarizer over the same source that readers may try when the first
    /// one's matrix yields nothing; the owner of the bitmap chooses it.
    explicit BinaryBitmap(std::unique_ptr<Common::Binarizer> binarizer,
                          std::unique_ptr<Common::Binarizer> fallback = nullptr);

    int Width() const { return binarizer_->Width(); }
    int Height() const { return binarizer_->Height(); }

    /// Thresholds row y into `row` (see Binarizer::getBlackRow); false when it cannot.
    bool getBlackRow(int y, Common::BitArray& row) { return binarizer_->getBlackRow(y, row); }
    /// The binarized image, computed once; nullptr when the binarizer cannot threshold it.
    /// Valid as long as this bitmap lives.
    const Common::BitMatrix* BlackMatrix();
    /// The fallback binarizer's matrix, computed once; nullptr without a fallback binarizer or
    /// when it cannot threshold the image.
    const Common::BitMatrix* FallbackBlackMatrix();
    /// Every pixel thresholded against the mean of its neighbourhood, with no minimum contrast
    /// (Common::thresholdLocally with LOCAL_THRESHOLD_RADIUS), computed once: a last binarization
    /// for faint and unevenly lit symbols that readers share.
    const Common::BitMatrix& LocalBlackMatrix();

    /// The neighbourhood radius of LocalBlackMatrix, in pixels.
    static constexpr int LOCAL_THRESHOLD_RADIUS = 12;

    bool CropSupported() const { return binarizer_->LuminanceSource()->CropSupported(); }
    bool RotateSupported() const { return binarizer_->LuminanceSource()->RotateSupported(); }
    /// New bitmaps over the transformed source, with a binarizer of the same kind; this one is unchanged.
    BinaryBitmap crop(int left, int top, int width, int height) const;
    BinaryBitmap rotateCounterClockwise() const;
    BinaryBitmap rotateCounterClockwise45() const;

    const Common::Binarizer& binarizer() const { return *binarizer_; }

    /// The black matrix as text, or "" when there is none.
    std::string ToString();

private:
    std::unique_ptr<Common::Binarizer> binarizer_;
    std::unique_ptr<Common::Binarizer> fallback_;
    std::shared_ptr<const Common::BitMatrix> matrix_;
    std::shared_ptr<const Common::BitMatrix> fallbackMatrix_;
    bool matrixComputed_ = false;
    bool fallbackMatrixComputed_ = false;
    std::optional<Common::BitMatrix> localMatrix_;

    BinaryBitmap derived(std::shared_ptr<Common::LuminanceSource> source) const;
};

} // namespace Barvik
