#pragma once
// Local thresholding: one black point per 8x8 block, each block thresholded at the mean of the
// 5x5 neighbourhood of black points. Copes with shadows and gradients; rows use the
// global-histogram method so one-dimensional readers see the same rows with either binarizer.

#include "barvik/common/GlobalHistogramBinarizer.h"

namespace Barvik::Common {

class HybridBinarizer : public GlobalHistogramBinarizer {
public:
    static constexpr int BLOCK_SIZE_POWER = 3;
    static constexpr int BLOCK_SIZE = 1 << BLOCK_SIZE_POWER;
    static constexpr int BLOCK_SIZE_MASK = BLOCK_SIZE - 1;
    static constexpr int MINIMUM_DIMENSION = BLOCK_SIZE * 5;
    static constexpr int MIN_DYNAMIC_RANGE = 24;

    explicit HybridBinarizer(std::shared_ptr<Common::LuminanceSource> source);

    /// Computed on first request and then shared; images below 40 pixels in a dimension fall back
    /// to the global-histogram matrix.
    std::shared_ptr<const BitMatrix> BlackMatrix() override;
    std::unique_ptr<Binarizer> createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const override;

private:
    std::shared_ptr<const BitMatrix> binarizeEntireImage();

    std::shared_ptr<const BitMatrix> matrix_;
    bool computed_ = false;
};

} // namespace Barvik::Common
