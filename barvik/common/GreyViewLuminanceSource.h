#pragma once
// Greys read in place from a caller's buffer, for the span of one decoding call: a grey image
// needs no copy. Crops and rotations are new sources that own their greys.

#include "barvik/common/BaseLuminanceSource.h"

namespace Barvik::Common {

class GreyViewLuminanceSource : public BaseLuminanceSource {
public:
    /// `greys` must hold width * height bytes and outlive this source; ArgumentException otherwise
    /// (and for impossible sizes).
    GreyViewLuminanceSource(std::span<const uint8_t> greys, int width, int height);

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    std::span<const uint8_t> Matrix() const override { return greys_; }

protected:
    std::shared_ptr<LuminanceSource> CreateLuminanceSource(std::vector<uint8_t>&& newLuminances, int width,
                                                           int height) const override;

private:
    std::span<const uint8_t> greys_;
};

} // namespace Barvik::Common
