#pragma once
// The negative of another source: every grey g reads as 255 - g.

#include "barvik/common/LuminanceSource.h"

namespace Barvik::Common {

class InvertedLuminanceSource : public LuminanceSource {
public:
    explicit InvertedLuminanceSource(std::shared_ptr<LuminanceSource> delegate);

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    /// Built on first request and kept.
    std::span<const uint8_t> Matrix() const override;

    bool CropSupported() const override { return delegate_->CropSupported(); }
    std::shared_ptr<LuminanceSource> crop(int left, int top, int width, int height) const override;
    bool RotateSupported() const override { return delegate_->RotateSupported(); }
    std::shared_ptr<LuminanceSource> rotateCounterClockwise() const override;
    std::shared_ptr<LuminanceSource> rotateCounterClockwise45() const override;
    /// The source this one inverts. (InversionSupported() stays false, as for any wrapper.)
    std::shared_ptr<LuminanceSource> invert() const override { return delegate_; }

private:
    std::shared_ptr<LuminanceSource> delegate_;
    mutable std::vector<uint8_t> invertedMatrix_;
};

} // namespace Barvik::Common
