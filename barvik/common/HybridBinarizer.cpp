/*
 * Builds this binarizer's black matrix by passing the whole grey image to BlockThreshold, once per
 * binarizer, and hands the same shared matrix to later callers. Images too small for the block
 * method get the GlobalHistogramBinarizer matrix instead.
 */
#include "barvik/common/HybridBinarizer.h"

#include "barvik/common/BlockThreshold.h"
#include "barvik/common/InvertedLuminanceSource.h"

namespace Barvik::Common {

// The header's constants must agree with BlockThreshold's; if either side changes alone,
// compilation fails here.
static_assert(HybridBinarizer::BLOCK_SIZE == BlockThreshold::BLOCK_SIZE &&
              HybridBinarizer::MIN_DYNAMIC_RANGE == BlockThreshold::MIN_DYNAMIC_RANGE &&
              HybridBinarizer::MINIMUM_DIMENSION == BlockThreshold::MINIMUM_DIMENSION);

HybridBinarizer::HybridBinarizer(std::shared_ptr<Common::LuminanceSource> source)
    : GlobalHistogramBinarizer(std::move(source))
{
}

std::shared_ptr<const BitMatrix> HybridBinarizer::BlackMatrix()
{
    // The flag, not matrix_, records that the work was done, so the matrix is computed at most
    // once whatever it holds.
    if (!computed_) {
        matrix_ = binarizeEntireImage();
        computed_ = true;
    }
    return matrix_;
}

std::shared_ptr<const BitMatrix> HybridBinarizer::binarizeEntireImage()
{
    const auto& source = *LuminanceSource();
    const int width = source.Width();
    const int height = source.Height();
    // Below 40 pixels (5 blocks of 8), a side cannot hold the 5 x 5 block neighbourhood.
    if (width < MINIMUM_DIMENSION || height < MINIMUM_DIMENSION)
        return GlobalHistogramBinarizer::BlackMatrix();

    // A negative is thresholded from the greys it inverts: the same bits without a negative copy.
    if (dynamic_cast<const InvertedLuminanceSource*>(&source) != nullptr)
        return std::make_shared<BitMatrix>(BlockThreshold::binarize(source.invert()->Matrix(), width, height,
                                                                    BlockThreshold::Implementation::Vector, true));
    return std::make_shared<BitMatrix>(BlockThreshold::binarize(source.Matrix(), width, height));
}

std::unique_ptr<Binarizer> HybridBinarizer::createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const
{
    return std::make_unique<HybridBinarizer>(std::move(source));
}

} // namespace Barvik::Common
