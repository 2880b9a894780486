#pragma once
// One black point per row (for rows) or per image (for the matrix), taken from a 32-bucket
// histogram of greys. Suited to low-end devices and one-dimensional codes.

#include "barvik/common/Binarizer.h"

#include <array>
#include <optional>
#include <vector>

namespace Barvik::Common {

class GlobalHistogramBinarizer : public Binarizer {
public:
    static constexpr int LUMINANCE_BITS = 5;
    static constexpr int LUMINANCE_SHIFT = 8 - LUMINANCE_BITS;
    static constexpr int LUMINANCE_BUCKETS = 1 << LUMINANCE_BITS;

    explicit GlobalHistogramBinarizer(std::shared_ptr<Common::LuminanceSource> source);

    /// Sharpened row threshold; the first and last pixel are never black.
    bool getBlackRow(int y, BitArray& row) override;
    /// Thresholds the whole image at one black point from four sample rows; a new matrix each call.
    std::shared_ptr<const BitMatrix> BlackMatrix() override;
    std::unique_ptr<Binarizer> createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const override;

    /// The grey below which pixels are black, from a histogram; nullopt without two peaks more than
    /// two buckets apart.
    static std::optional<int> estimateBlackPoint(const std::array<int, LUMINANCE_BUCKETS>& buckets);

protected:
    void initArrays(int luminanceSize);

    std::vector<uint8_t> luminances_;
    std::vector<uint8_t> flags_; // per-pixel results of a row before packing
    std::array<int, LUMINANCE_BUCKETS> buckets_{};
};

} // namespace Barvik::Common
