#pragma once
// The greys of an image along lines at 45 degrees, as the rows of an image of their own: a symbol
// turned about 45 degrees, which neither the rows nor the columns cross far enough to read, is
// crossed nearly square by these lines. Samples are spaced one pixel apart (interpolated), so
// modules keep their width; parts of a line outside the image repeat its first or last grey there.
// Rows are computed when asked for.

#include "barvik/common/LuminanceSource.h"
#include "barvik/core/ResultPoint.h"

#include <memory>

namespace Barvik::OneD {

class DiagonalLuminanceSource : public Common::LuminanceSource {
public:
    /// Rows running down to the right (`downRight`) or up to the right across `origin`.
    DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, bool downRight);
    /// Whether the diagonal image of `origin` stays within LuminanceSource::MAX_PIXELS.
    static bool fits(const Common::LuminanceSource& origin);

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    /// Builds every row on first use.
    std::span<const uint8_t> Matrix() const override;

    /// The point of the origin image at `point` of this one.
    ResultPoint toOrigin(const ResultPoint& point) const;
    /// Counter-clockwise angle in degrees, as the image is seen, of the direction of these rows.
    int RowAngle() const { return downRight_ ? 315 : 45; }

private:
    std::shared_ptr<const Common::LuminanceSource> origin_;
    bool downRight_;
    mutable std::vector<uint8_t> matrix_;

    void fillRow(int y, uint8_t* out) const;
};

} // namespace Barvik::OneD
