/*
 * Presents another source's greys as their negative. Rows are inverted on each request, and the
 * full matrix is inverted once on first request. Crops and rotations are applied to the wrapped
 * source and the result is wrapped again, so a transformed negative equals the negative of the
 * transformed image.
 */
#include "barvik/common/InvertedLuminanceSource.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Common {
namespace {

const LuminanceSource& requireSource(const std::shared_ptr<LuminanceSource>& source)
{
    // This runs in the base-class initializer, before delegate_ is moved from, so a null delegate
    // throws instead of being dereferenced.
    if (!source)
        throw ArgumentNullException("delegate");
    return *source;
}

} // namespace

InvertedLuminanceSource::InvertedLuminanceSource(std::shared_ptr<LuminanceSource> delegate)
    : LuminanceSource(requireSource(delegate).Width(), requireSource(delegate).Height()),
      delegate_(std::move(delegate))
{
}

std::span<const uint8_t> InvertedLuminanceSource::getRow(int y, std::vector<uint8_t>& row) const
{
    const auto original = delegate_->getRow(y, row);
    const size_t width = static_cast<size_t>(Width());
    // The delegate may return a view of its own storage instead of filling `row`. In that case the
    // greys are copied into `row` inverted. Otherwise they are already in `row` and are inverted
    // in place.
    if (original.data() != row.data()) {
        if (row.size() < width)
            row.resize(width);
        for (size_t i = 0; i < width; ++i)
            row[i] = static_cast<uint8_t>(255 - original[i]);
    } else {
        for (size_t i = 0; i < width; ++i)
            row[i] = static_cast<uint8_t>(255 - row[i]);
    }
    // The result always views `row` and never the delegate's storage.
    return {row.data(), width};
}

std::span<const uint8_t> InvertedLuminanceSource::Matrix() const
{
    // Every source has at least one pixel, so an empty buffer can only mean the matrix is not
    // built yet.
    if (invertedMatrix_.empty()) {
        const auto matrix = delegate_->Matrix();
        invertedMatrix_.resize(matrix.size());
        for (size_t i = 0; i < matrix.size(); ++i)
            invertedMatrix_[i] = static_cast<uint8_t>(255 - matrix[i]);
    }
    return invertedMatrix_;
}

std::shared_ptr<LuminanceSource> InvertedLuminanceSource::crop(int left, int top, int width, int height) const
{
    return std::make_shared<InvertedLuminanceSource>(delegate_->crop(left, top, width, height));
}

std::shared_ptr<LuminanceSource> InvertedLuminanceSource::rotateCounterClockwise() const
{
    return std::make_shared<InvertedLuminanceSource>(delegate_->rotateCounterClockwise());
}

std::shared_ptr<LuminanceSource> InvertedLuminanceSource::rotateCounterClockwise45() const
{
    return std::make_shared<InvertedLuminanceSource>(delegate_->rotateCounterClockwise45());
}

} // namespace Barvik::Common
