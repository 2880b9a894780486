#include "barvik/common/GlobalHistogramBinarizer.h"

namespace Barvik::Common {

GlobalHistogramBinarizer::GlobalHistogramBinarizer(std::shared_ptr<Common::LuminanceSource> source)
    : Binarizer(std::move(source))
{
}

void GlobalHistogramBinarizer::initArrays(int luminanceSize)
{
    if (luminances_.size() < static_cast<size_t>(luminanceSize))
        luminances_.resize(static_cast<size_t>(luminanceSize));
    buckets_.fill(0);
}

bool GlobalHistogramBinarizer::getBlackRow(int y, BitArray& row)
{
    const int width = Width();
    if (row.Size() < width)
        row = BitArray(width);
    else
        row.clear();

    initArrays(width);
    const auto localLuminances = LuminanceSource()->getRow(y, luminances_);
    for (int x = 0; x < width; ++x)
        ++buckets_[static_cast<size_t>(localLuminances[static_cast<size_t>(x)] >> LUMINANCE_SHIFT)];
    const auto blackPoint = estimateBlackPoint(buckets_);
    if (!blackPoint)
        return false;

    if (width < 3)
        return true;
    // A 1-D sharpening kernel (-1 4 -1) / 2 before thresholding keeps thin bars apart. Bits are
    // gathered a word at a time.
    const int threshold = *blackPoint;
    uint32_t* words = row.Array().data();
    const uint8_t* greys = localLuminances.data();
    uint32_t word = 0;
    for (int x = 1; x < width - 1; ++x) {
        const int sharpened = ((greys[x] * 4) - greys[x - 1] - greys[x + 1]) >> 1;
        word |= static_cast<uint32_t>(sharpened < threshold) << (x & 31);
        if ((x & 31) == 31) {
            words[x >> 5] |= word;
            word = 0;
        }
    }
    words[static_cast<size_t>(width - 2) >> 5] |= word;
    return true;
}

std::shared_ptr<const BitMatrix> GlobalHistogramBinarizer::BlackMatrix()
{
    const auto& source = *LuminanceSource();
    const int width = source.Width();
    const int height = source.Height();
    auto matrix = std::make_shared<BitMatrix>(width, height);

    // Sample four rows from the middle of the image for the histogram.
    initArrays(width);
    for (int y = 1; y < 5; ++y) {
        const int row = static_cast<int>(int64_t{height} * y / 5);
        const auto localLuminances = source.getRow(row, luminances_);
        const int right = static_cast<int>(int64_t{width} * 4 / 5);
        for (int x = width / 5; x < right; ++x)
            ++buckets_[static_cast<size_t>(localLuminances[static_cast<size_t>(x)] >> LUMINANCE_SHIFT)];
    }
    const auto blackPoint = estimateBlackPoint(buckets_);
    if (!blackPoint)
        return nullptr;

    const auto localLuminances = source.Matrix();
    for (int y = 0; y < height; ++y) {
        const uint8_t* rowGreys = localLuminances.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; x += 8) {
            const int count = std::min(8, width - x);
            uint32_t mask = 0;
            for (int i = 0; i < count; ++i)
                if (rowGreys[x + i] < *blackPoint)
                    mask |= 1u << i;
            if (mask != 0)
                matrix->setBits8(x, y, mask);
        }
    }
    return matrix;
}

std::unique_ptr<Binarizer> GlobalHistogramBinarizer::createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const
{
    return std::make_unique<GlobalHistogramBinarizer>(std::move(source));
}

std::optional<int> GlobalHistogramBinarizer::estimateBlackPoint(const std::array<int, LUMINANCE_BUCKETS>& buckets)
{
    // Find the tallest peak in the histogram.
    int maxBucketCount = 0;
    int firstPeak = 0;
    int firstPeakSize = 0;
    for (int x = 0; x < LUMINANCE_BUCKETS; ++x) {
        if (buckets[static_cast<size_t>(x)] > firstPeakSize) {
            firstPeak = x;
            firstPeakSize = buckets[static_cast<size_t>(x)];
        }
        maxBucketCount = std::max(maxBucketCount, buckets[static_cast<size_t>(x)]);
    }

    // Find the second-tallest peak, favouring buckets far from the first. Scores reach
    // count * 31^2, so they are 64-bit on very wide rows.
    int secondPeak = 0;
    int64_t secondPeakScore = 0;
    for (int x = 0; x < LUMINANCE_BUCKETS; ++x) {
        const int64_t distanceToBiggest = x - firstPeak;
        const int64_t score = buckets[static_cast<size_t>(x)] * distanceToBiggest * distanceToBiggest;
        if (score > secondPeakScore) {
            secondPeak = x;
            secondPeakScore = score;
        }
    }
    if (firstPeak > secondPeak)
        std::swap(firstPeak, secondPeak);

    // Too little contrast between the peaks: no black point.
    if (secondPeak - firstPeak <= LUMINANCE_BUCKETS >> 4)
        return std::nullopt;

    // The valley between the peaks, nearer the white peak (black is usually the smaller area).
    int bestValley = secondPeak - 1;
    int64_t bestValleyScore = -1;
    for (int x = secondPeak - 1; x > firstPeak; --x) {
        const int64_t fromFirst = x - firstPeak;
        const int64_t score =
            fromFirst * fromFirst * (secondPeak - x) * (int64_t{maxBucketCount} - buckets[static_cast<size_t>(x)]);
        if (score > bestValleyScore) {
            bestValley = x;
            bestValleyScore = score;
        }
    }
    return bestValley << LUMINANCE_SHIFT;
}

} // namespace Barvik::Common
