#include "barvik/oned/DiagonalLuminanceSource.h"

#include <algorithm>
#include <cmath>

namespace Barvik::OneD {
namespace {

constexpr float HALF_SQRT2 = 0.70710678f;

// Both sides of the diagonal image: the image's diagonal extent, in pixels along a diagonal.
int diagonalSize(const Common::LuminanceSource& origin)
{
    return static_cast<int>(std::ceil(static_cast<float>(origin.Width() - 1 + origin.Height() - 1) * HALF_SQRT2)) + 1;
}

} // namespace

DiagonalLuminanceSource::DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, bool downRight)
    : LuminanceSource(diagonalSize(*origin), diagonalSize(*origin)), origin_(std::move(origin)), downRight_(downRight)
{
}

bool DiagonalLuminanceSource::fits(const Common::LuminanceSource& origin)
{
    const int64_t side = diagonalSize(origin);
    return side * side <= Common::LuminanceSource::MAX_PIXELS;
}

ResultPoint DiagonalLuminanceSource::toOrigin(const ResultPoint& point) const
{
    // Down right: u = (x + y) c along the row, v = (y - x) c + (W - 1) c across.
    // Up right:   u = (x - y) c + (H - 1) c along the row, v = (x + y) c across.
    const float c = HALF_SQRT2;
    if (downRight_) {
        const float u = point.X();
        const float v = point.Y() - static_cast<float>(origin_->Width() - 1) * c;
        return ResultPoint((u - v) * c, (u + v) * c);
    }
    const float u = point.X() - static_cast<float>(origin_->Height() - 1) * c;
    const float v = point.Y();
    return ResultPoint((u + v) * c, (v - u) * c);
}

void DiagonalLuminanceSource::fillRow(int y, uint8_t* out) const
{
    const int width = Width();
    const int originWidth = origin_->Width();
    const int originHeight = origin_->Height();
    const auto greys = origin_->Matrix();
    const float c = HALF_SQRT2;
    const ResultPoint first = toOrigin(ResultPoint(0.0f, static_cast<float>(y)));
    const float stepY = downRight_ ? c : -c;

    int firstInside = -1;
    int lastInside = -1;
    for (int i = 0; i < width; ++i) {
        const float x = first.X() + static_cast<float>(i) * c;
        const float yy = first.Y() + static_cast<float>(i) * stepY;
        // The small tolerance keeps samples on the border that rounding puts a hair outside.
        if (x < -1e-3f || yy < -1e-3f || x > static_cast<float>(originWidth - 1) + 1e-3f ||
            yy > static_cast<float>(originHeight - 1) + 1e-3f)
            continue;
        const float cx = std::clamp(x, 0.0f, static_cast<float>(originWidth - 1));
        const float cy = std::clamp(yy, 0.0f, static_cast<float>(originHeight - 1));
        const int x0 = std::min(static_cast<int>(cx), originWidth - 1);
        const int y0 = std::min(static_cast<int>(cy), originHeight - 1);
        const int x1 = std::min(x0 + 1, originWidth - 1);
        const int y1 = std::min(y0 + 1, originHeight - 1);
        const float fx = cx - static_cast<float>(x0);
        const float fy = cy - static_cast<float>(y0);
        const auto at = [&](int px, int py) {
            return static_cast<float>(greys[static_cast<size_t>(py) * static_cast<size_t>(originWidth) + static_cast<size_t>(px)]);
        };
        const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
        const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
        out[i] = static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
        if (firstInside < 0)
            firstInside = i;
        lastInside = i;
    }
    if (firstInside < 0) {
        std::fill(out, out + width, uint8_t{255});
        return;
    }
    std::fill(out, out + firstInside, out[firstInside]);
    std::fill(out + lastInside + 1, out + width, out[lastInside]);
}

std::span<const uint8_t> DiagonalLuminanceSource::getRow(int y, std::vector<uint8_t>& row) const
{
    checkRow(y);
    if (!matrix_.empty())
        return std::span<const uint8_t>(matrix_).subspan(static_cast<size_t>(y) * static_cast<size_t>(Width()),
                                                          static_cast<size_t>(Width()));
    if (row.size() < static_cast<size_t>(Width()))
        row.resize(static_cast<size_t>(Width()));
    fillRow(y, row.data());
    return std::span<const uint8_t>(row).first(static_cast<size_t>(Width()));
}

std::span<const uint8_t> DiagonalLuminanceSource::Matrix() const
{
    if (matrix_.empty()) {
        std::vector<uint8_t> matrix(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
        for (int y = 0; y < Height(); ++y)
            fillRow(y, matrix.data() + static_cast<size_t>(y) * static_cast<size_t>(Width()));
        matrix_ = std::move(matrix);
    }
    return matrix_;
}

} // namespace Barvik::OneD
