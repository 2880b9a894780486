#include "barvik/core/BinaryBitmap.h"

#include "barvik/core/Exceptions.h"

namespace Barvik {

BinaryBitmap::BinaryBitmap(std::unique_ptr<Common::Binarizer> binarizer) : binarizer_(std::move(binarizer))
{
    if (!binarizer_)
        throw ArgumentException("Binarizer must be non-null.");
}

const Common::BitMatrix* BinaryBitmap::BlackMatrix()
{
    if (!matrixComputed_) {
        matrix_ = binarizer_->BlackMatrix();
        matrixComputed_ = true;
    }
    return matrix_.get();
}

BinaryBitmap BinaryBitmap::crop(int left, int top, int width, int height) const
{
    auto source = binarizer_->LuminanceSource()->crop(left, top, width, height);
    return BinaryBitmap(binarizer_->createBinarizer(std::move(source)));
}

BinaryBitmap BinaryBitmap::rotateCounterClockwise() const
{
    return BinaryBitmap(binarizer_->createBinarizer(binarizer_->LuminanceSource()->rotateCounterClockwise()));
}

BinaryBitmap BinaryBitmap::rotateCounterClockwise45() const
{
    return BinaryBitmap(binarizer_->createBinarizer(binarizer_->LuminanceSource()->rotateCounterClockwise45()));
}

std::string BinaryBitmap::ToString()
{
    const auto* matrix = BlackMatrix();
    return matrix ? matrix->ToString() : std::string();
}

} // namespace Barvik
