/*
 * Rotates sample lines over an origin image. frameOf projects the image's four corners onto the
 * row direction and its perpendicular, and the resulting box sizes this source and gives the
 * offsets toOrigin adds back when turning a point around. fillRow walks one row and uses bisection
 * to find the run of samples whose origin coordinates fall inside the image. It fills that run by
 * bilinear interpolation, with an SSE2 path built to give the same greys as the scalar one. getRow
 * and Matrix both go through fillRow; once Matrix has filled the cached matrix_, getRow serves
 * slices of it instead of recomputing.
 */
#include "barvik/oned/DiagonalLuminanceSource.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Barvik::OneD {

// Each corner is projected onto the row direction (along) and its perpendicular (across), and the
// frame spans their extremes. For a 100 by 50 image at 90 degrees, along runs from 0 to 49 and
// across from -99 to 0, so width is 50 and height 100.
DiagonalLuminanceSource::Frame DiagonalLuminanceSource::frameOf(const Common::LuminanceSource& origin, float degrees)
{
    constexpr float PI = 3.14159265f;
    Frame frame{std::cos(degrees * PI / 180.0f), std::sin(degrees * PI / 180.0f), 0.0f, 0.0f, 1, 1};
    const float right = static_cast<float>(origin.Width() - 1);
    const float bottom = static_cast<float>(origin.Height() - 1);
    // Starting the extremes at 0 loses nothing, since the corner (0, 0) projects to 0 on both
    // axes.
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
    // The product is taken in 64 bits so that a huge frame cannot overflow int before the
    // comparison.
    return int64_t{frame.width} * frame.height <= Common::LuminanceSource::MAX_PIXELS;
}

// `origin` is dereferenced here, so it must not be null; the frame is computed once and sizes the
// base LuminanceSource in the private constructor.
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
    // Turns the clockwise `degrees` into a counter-clockwise angle in [0, 360) after rounding to
    // whole degrees. 45 gives (360 - 45) % 360 = 315. -45 gives (360 + 45) % 360 = 45, because %
    // keeps the sign of a negative left operand.
    return (360 - static_cast<int>(std::lround(degrees_)) % 360) % 360;
}

ResultPoint DiagonalLuminanceSource::toOrigin(const ResultPoint& point) const
{
    // This reverses frameOf's projection: it adds back the minimum offsets, then rotates by the
    // transposed matrix. So toOrigin of (i, y) is toOrigin of (0, y) plus i times (cos, sin).
    const float along = point.X() + frame_.minAlong;
    const float across = point.Y() + frame_.minAcross;
    return ResultPoint(along * frame_.cos - across * frame_.sin, along * frame_.sin + across * frame_.cos);
}

namespace {

// The first sample i in [0, count) for which `holds(i)` is true, or `count`; `holds` must be false
// then true along the samples (or constant).
template <typename Holds>
int firstHolding(int count, Holds&& holds)
{
    // This is a binary search over [low, high) that keeps the first holding sample inside. With
    // count 0, or with no sample holding, the result is count.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (holds(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Where a coordinate that moves by `step` per sample satisfies `holds`: a sample range, found by
// bisection since the coordinate moves one way along the line.
template <typename Holds>
std::pair<int, int> samplesWhere(int count, float step, Holds&& holds)
{
    // `step` says which way `holds` changes along the line. Non-negative means false then true, so
    // the range runs from the first holding sample to the end. Negative means true then false, so
    // the range ends at the first sample that fails. A step of zero leaves the coordinate
    // constant, giving all samples or none.
    if (step >= 0.0f)
        return {firstHolding(count, holds), count};
    return {0, firstHolding(count, [&](int i) { return !holds(i); })};
}

// std::lround for the non-negative values an interpolation between greys gives, without the
// library call: the difference to the truncated value is exact there.
inline long roundGrey(float value)
{
    // Negative values and NaN fail this test and fall back to std::lround.
    if (!(value >= 0.0f))
        return std::lround(value);
    const int whole = static_cast<int>(value);
    // For non-negative values truncation equals floor, so adding one at a fraction of 0.5 or more
    // rounds halves up as lround does: 127.5 gives 127 + 1 = 128.
    return whole + (value - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}

} // namespace

BARVIK_LEAF_LOOP
void DiagonalLuminanceSource::fillRow(int y, uint8_t* out) const
{
    const int width = Width();
    const int originWidth = origin_->Width();
    const int originHeight = origin_->Height();
    const auto greys = origin_->Matrix();
    // This is where sample 0 of row y lies in the origin image; each later sample steps by (cos,
    // sin), one pixel apart.
    const ResultPoint first = toOrigin(ResultPoint(0.0f, static_cast<float>(y)));
    const float firstX = first.X();
    const float firstY = first.Y();
    const float cos = frame_.cos;
    const float sin = frame_.sin;
    const auto xAt = [&](int i) { return firstX + static_cast<float>(i) * cos; };
    const auto yAt = [&](int i) { return firstY + static_cast<float>(i) * sin; };
    // The small tolerance keeps samples on the border that rounding puts a hair outside. Each
    // coordinate moves one way along the line, so the samples inside the image form one range.
    const float right = static_cast<float>(originWidth - 1) + 1e-3f;
    const float bottom = static_cast<float>(originHeight - 1) + 1e-3f;
    int begin = 0;
    int end = width;
    // The four ranges, one per image border, are intersected. Each border test gets the step sign
    // that tells whether it turns true or false as i grows: the left edge uses cos, the right edge
    // -cos, the top sin and the bottom -sin.
    for (const auto& [from, to] : {samplesWhere(width, cos, [&](int i) { return !(xAt(i) < -1e-3f); }),
                                  samplesWhere(width, -cos, [&](int i) { return !(xAt(i) > right); }),
                                  samplesWhere(width, sin, [&](int i) { return !(yAt(i) < -1e-3f); }),
                                  samplesWhere(width, -sin, [&](int i) { return !(yAt(i) > bottom); })}) {
        begin = std::max(begin, from);
        end = std::min(end, to);
    }
    // When the intersection is empty the line never enters the image, and the row is filled white
    // (255).
    if (begin >= end) {
        std::fill(out, out + width, uint8_t{255});
        return;
    }

    // The range test lets coordinates reach 1e-3 past the borders, so they are clamped back into
    // the image before pixel indices are taken from them.
    const float maxX = static_cast<float>(originWidth - 1);
    const float maxY = static_cast<float>(originHeight - 1);
    const uint8_t* pixels = greys.data();
    const size_t stride = static_cast<size_t>(originWidth);
    // The interpolation blends along x on the upper and lower rows, then blends between them along
    // y. On the last column or row, x1 or y1 equals x0 or y0, and fx or fy is 0 there.
    const auto interpolate = [&](int x0, int x1, int y0, int y1, float fx, float fy) {
        const uint8_t* upper = pixels + static_cast<size_t>(y0) * stride;
        const uint8_t* lower = pixels + static_cast<size_t>(y1) * stride;
        const float top = static_cast<float>(upper[x0]) + (static_cast<float>(upper[x1]) - static_cast<float>(upper[x0])) * fx;
        const float down = static_cast<float>(lower[x0]) + (static_cast<float>(lower[x1]) - static_cast<float>(lower[x0])) * fx;
        return top + (down - top) * fy;
    };
    // The SSE2 loop handles whole groups of four from begin. The scalar loop finishes the rest, or
    // the whole run after a break.
    int i = begin;
#if defined(__SSE2__)
    // Four samples at a time with the same float operations in the same order, so the greys are
    // those of the one-at-a-time loop below; the pixel reads stay scalar.
    const __m128 cosines = _mm_set1_ps(cos);
    const __m128 sines = _mm_set1_ps(sin);
    const __m128 startX = _mm_set1_ps(firstX);
    const __m128 startY = _mm_set1_ps(firstY);
    const __m128 zero = _mm_setzero_ps();
    const __m128 lastX = _mm_set1_ps(maxX);
    const __m128 lastY = _mm_set1_ps(maxY);
    const __m128i lastColumn = _mm_set1_epi32(originWidth - 1);
    const __m128i lastRow = _mm_set1_epi32(originHeight - 1);
    const __m128i laneOffsets = _mm_setr_epi32(0, 1, 2, 3);
    alignas(16) int x0s[4];
    alignas(16) int x1s[4];
    alignas(16) int y0s[4];
    alignas(16) int y1s[4];
    alignas(16) float corners[4][4];
    alignas(16) int rounded[4];
    for (; i + 4 <= end; i += 4) {
        // laneOffsets turns the group start into the sample indices i to i + 3. Each coordinate is
        // then formed as start plus index times step, in the scalar order.
        const __m128 steps = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(i), laneOffsets));
        const __m128 cx = _mm_min_ps(_mm_max_ps(_mm_add_ps(startX, _mm_mul_ps(steps, cosines)), zero), lastX);
        const __m128 cy = _mm_min_ps(_mm_max_ps(_mm_add_ps(startY, _mm_mul_ps(steps, sines)), zero), lastY);
        // Clamped coordinates truncate to at most the last column and row.
        const __m128i x0 = _mm_cvttps_epi32(cx);
        const __m128i y0 = _mm_cvttps_epi32(cy);
        _mm_store_si128(reinterpret_cast<__m128i*>(x0s), x0);
        _mm_store_si128(reinterpret_cast<__m128i*>(y0s), y0);
        // _mm_cmplt_epi32 gives -1 in lanes below the last column or row, so subtracting it adds
        // one there. This matches the scalar min(x0 + 1, originWidth - 1).
        _mm_store_si128(reinterpret_cast<__m128i*>(x1s), _mm_sub_epi32(x0, _mm_cmplt_epi32(x0, lastColumn)));
        _mm_store_si128(reinterpret_cast<__m128i*>(y1s), _mm_sub_epi32(y0, _mm_cmplt_epi32(y0, lastRow)));
        // The corner greys are gathered lane by lane into arrays laid out so that each corner then
        // loads as one vector.
        for (int lane = 0; lane < 4; ++lane) {
            const uint8_t* upper = pixels + static_cast<size_t>(y0s[lane]) * stride;
            const uint8_t* lower = pixels + static_cast<size_t>(y1s[lane]) * stride;
            corners[0][lane] = static_cast<float>(upper[x0s[lane]]);
            corners[1][lane] = static_cast<float>(upper[x1s[lane]]);
            corners[2][lane] = static_cast<float>(lower[x0s[lane]]);
            corners[3][lane] = static_cast<float>(lower[x1s[lane]]);
        }
        const __m128 fx = _mm_sub_ps(cx, _mm_cvtepi32_ps(x0));
        const __m128 fy = _mm_sub_ps(cy, _mm_cvtepi32_ps(y0));
        const __m128 upperLeft = _mm_load_ps(corners[0]);
        const __m128 lowerLeft = _mm_load_ps(corners[2]);
        const __m128 top = _mm_add_ps(upperLeft, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(corners[1]), upperLeft), fx));
        const __m128 down = _mm_add_ps(lowerLeft, _mm_mul_ps(_mm_sub_ps(_mm_load_ps(corners[3]), lowerLeft), fx));
        const __m128 value = _mm_add_ps(top, _mm_mul_ps(_mm_sub_ps(down, top), fy));
        // Interpolated greys are never negative (the scalar loop would take over); roundGrey's
        // exact rounding, four at a time.
        if (_mm_movemask_ps(_mm_cmpnge_ps(value, zero)) != 0)
            break;
        const __m128i whole = _mm_cvttps_epi32(value);
        const __m128 upward = _mm_cmpge_ps(_mm_sub_ps(value, _mm_cvtepi32_ps(whole)), _mm_set1_ps(0.5f));
        // Subtracting the all-ones mask of lanes whose fraction is at least 0.5 adds one to the
        // truncated value: 200.5 gives 200 and then 201.
        _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_sub_epi32(whole, _mm_castps_si128(upward)));
        for (int lane = 0; lane < 4; ++lane)
            out[i + lane] = static_cast<uint8_t>(rounded[lane]);
    }
#endif
    // This loop covers the samples left after the groups of four, and the whole run when SSE2 is
    // absent or a group broke out.
    for (; i < end; ++i) {
        const float cx = std::clamp(xAt(i), 0.0f, maxX);
        const float cy = std::clamp(yAt(i), 0.0f, maxY);
        const int x0 = std::min(static_cast<int>(cx), originWidth - 1);
        const int y0 = std::min(static_cast<int>(cy), originHeight - 1);
        out[i] = static_cast<uint8_t>(roundGrey(interpolate(x0, std::min(x0 + 1, originWidth - 1), y0,
                                                            std::min(y0 + 1, originHeight - 1),
                                                            cx - static_cast<float>(x0), cy - static_cast<float>(y0))));
    }
    // begin < end holds here, so out[begin] and out[end - 1] are samples just computed, and the
    // stretches outside the image copy the nearer of them.
    std::fill(out, out + begin, out[begin]);
    std::fill(out + end, out + width, out[end - 1]);
}

std::span<const uint8_t> DiagonalLuminanceSource::getRow(int y, std::vector<uint8_t>& row) const
{
    checkRow(y);
    // Once Matrix has built the cache, row y is a slice of it at offset y times Width.
    if (!matrix_.empty())
        return std::span<const uint8_t>(matrix_).subspan(static_cast<size_t>(y) * static_cast<size_t>(Width()),
                                                          static_cast<size_t>(Width()));
    // The caller's buffer only grows. Only its first Width() greys are returned, because it may be
    // longer.
    if (row.size() < static_cast<size_t>(Width()))
        row.resize(static_cast<size_t>(Width()));
    fillRow(y, row.data());
    return std::span<const uint8_t>(row).first(static_cast<size_t>(Width()));
}

std::span<const uint8_t> DiagonalLuminanceSource::Matrix() const
{
    // Rows are filled into a local vector that is moved into matrix_ at the end, so getRow keeps
    // computing rows until every row is done. A frame with zero width or height leaves matrix_
    // empty, and it is rebuilt on each call.
    if (matrix_.empty()) {
        std::vector<uint8_t> matrix(static_cast<size_t>(Width()) * static_cast<size_t>(Height()));
        for (int y = 0; y < Height(); ++y)
            fillRow(y, matrix.data() + static_cast<size_t>(y) * static_cast<size_t>(Width()));
        matrix_ = std::move(matrix);
    }
    return matrix_;
}

} // namespace Barvik::OneD
