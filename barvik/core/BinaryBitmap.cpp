/*
 * Pairs a binarizer with an optional fallback binarizer over the same luminance source. It caches
 * three matrices, each computed on its first request: the main one, the fallback one and a locally
 * thresholded one. Crop and rotation never change this bitmap; they build a new one whose
 * binarizers are recreated over the transformed source, with empty caches.
 */
#include "barvik/core/BinaryBitmap.h"

#include "barvik/common/LocalThreshold.h"
#include "barvik/core/Exceptions.h"

namespace Barvik {

BinaryBitmap::BinaryBitmap(std::unique_ptr<Common::Binarizer> binarizer, std::unique_ptr<Common::Binarizer> fallback)
    : binarizer_(std::move(binarizer)), fallback_(std::move(fallback))
{
    if (!binarizer_)
        throw ArgumentException("Binarizer must be non-null.");
}

const Common::BitMatrix* BinaryBitmap::BlackMatrix()
{
    // A flag rather than a null test, so a nullptr result (the image cannot be thresholded) is
    // cached too and not computed again.
    if (!matrixComputed_) {
        matrix_ = binarizer_->BlackMatrix();
        matrixComputed_ = true;
    }
    return matrix_.get();
}

const Common::BitMatrix* BinaryBitmap::FallbackBlackMatrix()
{
    // Without a fallback binarizer this returns nullptr on every call.
    if (fallback_ && !fallbackMatrixComputed_) {
        fallbackMatrix_ = fallback_->BlackMatrix();
        fallbackMatrixComputed_ = true;
    }
    return fallbackMatrix_.get();
}

const Common::BitMatrix& BinaryBitmap::LocalBlackMatrix()
{
    // Thresholds the binarizer's source directly, not its black matrix, so the result does not
    // depend on the main binarization.
    if (!localMatrix_)
        localMatrix_ = Common::thresholdLocally(*binarizer_->LuminanceSource(), LOCAL_THRESHOLD_RADIUS);
    return *localMatrix_;
}

BinaryBitmap BinaryBitmap::derived(std::shared_ptr<Common::LuminanceSource> source) const
{
    // createBinarizer gives a binarizer of the same kind over the new source, and the fallback is
    // kept only if this bitmap has one.
    return BinaryBitmap(binarizer_->createBinarizer(source), fallback_ ? fallback_->createBinarizer(source) : nullptr);
}

BinaryBitmap BinaryBitmap::crop(int left, int top, int width, int height) const
{
    return derived(binarizer_->LuminanceSource()->crop(left, top, width, height));
}

BinaryBitmap BinaryBitmap::rotateCounterClockwise() const
{
    return derived(binarizer_->LuminanceSource()->rotateCounterClockwise());
}

BinaryBitmap BinaryBitmap::rotateCounterClockwise45() const
{
    return derived(binarizer_->LuminanceSource()->rotateCounterClockwise45());
}

std::string BinaryBitmap::ToString()
{
    const auto* matrix = BlackMatrix();
    return matrix ? matrix->ToString() : std::string();
}

} // namespace Barvik
