#include "barvik/common/GlobalHistogramBinarizer.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/common/PackBits.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Barvik::Common {
namespace {

// Flags greys below the black point.
BARVIK_LEAF_LOOP
void blackFlags(const uint8_t* greys, int width, int blackPoint, uint8_t* dark)
{
    int x = 0;
#if defined(__SSE2__)
    // Unsigned bytes compared as signed after moving them down by 128.
    const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i limit = _mm_set1_epi8(static_cast<char>(blackPoint ^ 0x80));
    for (; x + 16 <= width; x += 16) {
        const __m128i values = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(greys + x)), bias);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dark + x), _mm_cmplt_epi8(values, limit));
    }
#endif
    for (; x < width; ++x)
        dark[x] = greys[x] < blackPoint ? 1 : 0;
}

// Adds the greys to the histogram. Four partial histograms let neighbouring pixels of the same
// grey count without waiting for each other.
BARVIK_LEAF_LOOP
void countBuckets(const uint8_t* greys, int count, std::array<int, GlobalHistogramBinarizer::LUMINANCE_BUCKETS>& buckets)
{
    constexpr int SHIFT = GlobalHistogramBinarizer::LUMINANCE_SHIFT;
    std::array<std::array<int, GlobalHistogramBinarizer::LUMINANCE_BUCKETS>, 4> parts{};
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        ++parts[0][static_cast<size_t>(greys[x] >> SHIFT)];
        ++parts[1][static_cast<size_t>(greys[x + 1] >> SHIFT)];
        ++parts[2][static_cast<size_t>(greys[x + 2] >> SHIFT)];
        ++parts[3][static_cast<size_t>(greys[x + 3] >> SHIFT)];
    }
    for (; x < count; ++x)
        ++parts[0][static_cast<size_t>(greys[x] >> SHIFT)];
    for (size_t i = 0; i < buckets.size(); ++i)
        buckets[i] += parts[0][i] + parts[1][i] + parts[2][i] + parts[3][i];
}

} // namespace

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

BARVIK_LEAF_LOOP
bool GlobalHistogramBinarizer::getBlackRow(int y, BitArray& row)
{
    const int width = Width();
    if (row.Size() < width)
        row = BitArray(width);
    else
        row.clear();

    initArrays(width);
    const auto localLuminances = LuminanceSource()->getRow(y, luminances_);
    countBuckets(localLuminances.data(), width, buckets_);
    const auto blackPoint = estimateBlackPoint(buckets_);
    if (!blackPoint)
        return false;

    if (width < 3)
        return true;
    // A 1-D sharpening kernel (-1 4 -1) / 2 before thresholding keeps thin bars apart. The flags
    // are gathered per pixel, then packed a word at a time.
    const int threshold = *blackPoint;
    const uint8_t* greys = localLuminances.data();
    if (flags_.size() < static_cast<size_t>(width))
        flags_.resize(static_cast<size_t>(width));
    uint8_t* dark = flags_.data();
    dark[0] = 0;
    dark[width - 1] = 0;
    int x = 1;
#if defined(__SSE2__)
    // Sixteen pixels at a time in 16-bit lanes: the sharpened value lies in -255 ... 510.
    const __m128i zero = _mm_setzero_si128();
    const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(threshold));
    const auto sharpenedBelow = [&](__m128i left, __m128i centre, __m128i right) {
        const __m128i sharpened = _mm_srai_epi16(_mm_sub_epi16(_mm_sub_epi16(_mm_slli_epi16(centre, 2), left), right), 1);
        return _mm_cmplt_epi16(sharpened, limit);
    };
    for (; x + 17 <= width; x += 16) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(greys + x - 1));
        const __m128i centre = _mm_loadu_si128(reinterpret_cast<const __m128i*>(greys + x));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(greys + x + 1));
        const __m128i low = sharpenedBelow(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(centre, zero),
                                           _mm_unpacklo_epi8(right, zero));
        const __m128i high = sharpenedBelow(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(centre, zero),
                                            _mm_unpackhi_epi8(right, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dark + x), _mm_packs_epi16(low, high));
    }
#endif
    for (; x < width - 1; ++x) {
        const int sharpened = ((greys[x] * 4) - greys[x - 1] - greys[x + 1]) >> 1;
        dark[x] = sharpened < threshold ? 1 : 0;
    }
    packFlags(dark, width, row.Array().data());
    return true;
}

std::shared_ptr<const BitMatrix> GlobalHistogramBinarizer::BlackMatrix()
{
    const auto& source = *LuminanceSource();
    const int width = source.Width();
    const int height = source.Height();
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

    // Rows are thresholded straight into the matrix's words.
    const auto localLuminances = source.Matrix();
    const int rowSize = (width + 31) / 32;
    std::vector<uint32_t> words(static_cast<size_t>(rowSize) * static_cast<size_t>(height));
    std::vector<uint8_t> dark(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const uint8_t* rowGreys = localLuminances.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        blackFlags(rowGreys, width, *blackPoint, dark.data());
        packFlags(dark.data(), width, words.data() + static_cast<size_t>(y) * static_cast<size_t>(rowSize));
    }
    return std::make_shared<BitMatrix>(width, height, rowSize, std::move(words));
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
