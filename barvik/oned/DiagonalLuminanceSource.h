#pragma once
// The greys of an image along parallel lines at an angle, as the rows of an image of their own: a
// symbol turned so far that neither the rows nor the columns cross it square enough to read is
// crossed nearly square by lines at its own angle. Samples are spaced one pixel apart
// (interpolated), so modules keep their width; parts of a line outside the image repeat its first
// or last grey there. Rows are computed when asked for.

#include "barvik/common/LuminanceSource.h"
#include "barvik/core/ResultPoint.h"

#include <memory>

namespace Barvik::OneD {

class DiagonalLuminanceSource : public Common::LuminanceSource {
public:
    /// Rows running `degrees` clockwise from left-to-right across `origin` (as the image is seen,
    /// y pointing down): 45 runs down to the right, -45 up to the right.
    DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, float degrees);
    /// Whether the lines at `degrees` across `origin` stay within LuminanceSource::MAX_PIXELS.
    static bool fits(const Common::LuminanceSource& origin, float degrees);

    std::span<const uint8_t> getRow(int y, std::vector<uint8_t>& row) const override;
    /// Builds every row on first use.
    std::span<const uint8_t> Matrix() const override;

    /// The point of the origin image at `point` of this one.
    ResultPoint toOrigin(const ResultPoint& point) const;
    /// Counter-clockwise angle in degrees, as the image is seen, of the direction of these rows.
    int RowAngle() const;

private:
    struct Frame {
        float cos;
        float sin;
        float minAlong;  // smallest coordinate of the image's corners along the rows
        float minAcross; // and across them
        int width;
        int height;
    };
    static Frame frameOf(const Common::LuminanceSource& origin, float degrees);

    std::shared_ptr<const Common::LuminanceSource> origin_;
    float degrees_;
    Frame frame_;
    mutable std::vector<uint8_t> matrix_;

    DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, float degrees, const Frame& frame);
    void fillRow(int y, uint8_t* out) const;
};

} // namespace Barvik::OneD
