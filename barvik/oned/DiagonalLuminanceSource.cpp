#include "barvik/oned/DiagonalLuminanceSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace Barvik::OneD {

DiagonalLuminanceSource::Frame DiagonalLuminanceSource::frameOf(const Common::LuminanceSource& origin, float degrees)
{
    constexpr float PI = 3.14159265f;
    Frame frame{std::cos(degrees * PI / 180.0f), std::sin(degrees * PI / 180.0f), 0.0f, 0.0f, 1, 1};
    const float right = static_cast<float>(origin.Width() - 1);
    const float bottom = static_cast<float>(origin.Height() - 1);
    float maxAlong = 0.0f;
    float maxAcross = 0.0f;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {right, 0.0f}, {0.0f, bottom}, {right, bottom}}) {
        const float along = x * frame.cos + y * frame.sin;
        const float across = y * frame.cos - x * frame.sin;
        frame.minAlong = std::min(frame.minAlong, along);
        frame.minAcross = std::min(frame.minAcross, across);
        maxAlong = std::max(maxAlong, along);
        maxAcross = std::max(maxAcross, across);
    }
    // A hair below whole numbers keeps a rounding error from adding a line.
    frame.width = static_cast<int>(std::ceil(maxAlong - frame.minAlong - 1e-3f)) + 1;
    frame.height = static_cast<int>(std::ceil(maxAcross - frame.minAcross - 1e-3f)) + 1;
    return frame;
}

bool DiagonalLuminanceSource::fits(const Common::LuminanceSource& origin, float degrees)
{
    const Frame frame = frameOf(origin, degrees);
    return int64_t{frame.width} * frame.height <= Common::LuminanceSource::MAX_PIXELS;
}

DiagonalLuminanceSource::DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, float degrees)
    : DiagonalLuminanceSource(origin, degrees, frameOf(*origin, degrees))
{
}

DiagonalLuminanceSource::DiagonalLuminanceSource(std::shared_ptr<const Common::LuminanceSource> origin, float degrees,
                                                 const Frame& frame)
    : LuminanceSource(frame.width, frame.height), origin_(std::move(origin)), degrees_(degrees), frame_(frame)
{
}

int DiagonalLuminanceSource::RowAngle() const
{
    return (360 - static_cast<int>(std::lround(degrees_)) % 360) % 360;
}

ResultPoint DiagonalLuminanceSource::toOrigin(const ResultPoint& point) const
{
    const float along = point.X() + frame_.minAlong;
    const float across = point.Y() + frame_.minAcross;
    return ResultPoint(along * frame_.cos - across * frame_.sin, along * frame_.sin + across * frame_.cos);
}

void DiagonalLuminanceSource::fillRow(int y, uint8_t* out) const
{
    const int width = Width();
    const int originWidth = origin_->Width();
    const int originHeight = origin_->Height();
    const auto greys = origin_->Matrix();
    const ResultPoint first = toOrigin(ResultPoint(0.0f, static_cast<float>(y)));

    int firstInside = -1;
    int lastInside = -1;
    for (int i = 0; i < width; ++i) {
        const float x = first.X() + static_cast<float>(i) * frame_.cos;
        const float yy = first.Y() + static_cast<float>(i) * frame_.sin;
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
