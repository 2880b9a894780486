#include "barvik/common/HybridBinarizer.h"

#include <algorithm>

namespace Barvik::Common {
namespace {

constexpr int cap(int value, int min, int max) { return value < min ? min : value > max ? max : value; }

// Black point per block; flat blocks inherit a darker neighbour's threshold.
std::vector<int> calculateBlackPoints(std::span<const uint8_t> luminances, int subWidth, int subHeight, int width,
                                      int height)
{
    constexpr int BLOCK = HybridBinarizer::BLOCK_SIZE;
    const int maxYOffset = height - BLOCK;
    const int maxXOffset = width - BLOCK;
    std::vector<int> blackPoints(static_cast<size_t>(subWidth) * static_cast<size_t>(subHeight));
    auto at = [&](int x, int y) -> int& {
        return blackPoints[static_cast<size_t>(y) * static_cast<size_t>(subWidth) + static_cast<size_t>(x)];
    };
    for (int y = 0; y < subHeight; ++y) {
        const int yoffset = std::min(y << HybridBinarizer::BLOCK_SIZE_POWER, maxYOffset);
        for (int x = 0; x < subWidth; ++x) {
            const int xoffset = std::min(x << HybridBinarizer::BLOCK_SIZE_POWER, maxXOffset);
            int sum = 0;
            int min = 0xFF;
            int max = 0;
            const uint8_t* pixel =
                luminances.data() + static_cast<size_t>(yoffset) * static_cast<size_t>(width) + static_cast<size_t>(xoffset);
            for (int yy = 0; yy < BLOCK; ++yy, pixel += width) {
                for (int xx = 0; xx < BLOCK; ++xx) {
                    const int value = pixel[xx];
                    sum += value;
                    min = std::min(min, value);
                    max = std::max(max, value);
                }
                // Once the block has contrast, only the sum matters.
                if (max - min > HybridBinarizer::MIN_DYNAMIC_RANGE) {
                    for (++yy, pixel += width; yy < BLOCK; ++yy, pixel += width)
                        for (int xx = 0; xx < BLOCK; ++xx)
                            sum += pixel[xx];
                    break;
                }
            }

            int average = sum >> (HybridBinarizer::BLOCK_SIZE_POWER * 2);
            if (max - min <= HybridBinarizer::MIN_DYNAMIC_RANGE) {
                // A flat block is taken as background: threshold at half its darkest grey, unless
                // it is as dark as the neighbouring threshold suggests.
                average = min / 2;
                if (y > 0 && x > 0) {
                    const int averageNeighborBlackPoint = (at(x, y - 1) + (2 * at(x - 1, y)) + at(x - 1, y - 1)) / 4;
                    if (min < averageNeighborBlackPoint)
                        average = averageNeighborBlackPoint;
                }
            }
            at(x, y) = average;
        }
    }
    return blackPoints;
}

void thresholdBlock(std::span<const uint8_t> luminances, int xoffset, int yoffset, int threshold, int stride,
                    BitMatrix& matrix)
{
    const uint8_t* pixel =
        luminances.data() + static_cast<size_t>(yoffset) * static_cast<size_t>(stride) + static_cast<size_t>(xoffset);
    for (int y = 0; y < HybridBinarizer::BLOCK_SIZE; ++y, pixel += stride) {
        uint32_t mask = 0;
        for (int x = 0; x < HybridBinarizer::BLOCK_SIZE; ++x)
            mask |= static_cast<uint32_t>(pixel[x] <= threshold) << x;
        if (mask != 0)
            matrix.setBits8(xoffset, yoffset + y, mask);
    }
}

void calculateThresholdForBlock(std::span<const uint8_t> luminances, int subWidth, int subHeight, int width, int height,
                                const std::vector<int>& blackPoints, BitMatrix& matrix)
{
    const int maxYOffset = height - HybridBinarizer::BLOCK_SIZE;
    const int maxXOffset = width - HybridBinarizer::BLOCK_SIZE;
    for (int y = 0; y < subHeight; ++y) {
        const int yoffset = std::min(y << HybridBinarizer::BLOCK_SIZE_POWER, maxYOffset);
        const int top = cap(y, 2, subHeight - 3);
        for (int x = 0; x < subWidth; ++x) {
            const int xoffset = std::min(x << HybridBinarizer::BLOCK_SIZE_POWER, maxXOffset);
            const int left = cap(x, 2, subWidth - 3);
            int sum = 0;
            for (int z = -2; z <= 2; ++z) {
                const int* blackRow = blackPoints.data() + static_cast<size_t>(top + z) * static_cast<size_t>(subWidth);
                sum += blackRow[left - 2] + blackRow[left - 1] + blackRow[left] + blackRow[left + 1] + blackRow[left + 2];
            }
            thresholdBlock(luminances, xoffset, yoffset, sum / 25, width, matrix);
        }
    }
}

} // namespace

HybridBinarizer::HybridBinarizer(std::shared_ptr<Common::LuminanceSource> source)
    : GlobalHistogramBinarizer(std::move(source))
{
}

std::shared_ptr<const BitMatrix> HybridBinarizer::BlackMatrix()
{
    if (!computed_) {
        matrix_ = binarizeEntireImage();
        computed_ = true;
    }
    return matrix_;
}

std::shared_ptr<const BitMatrix> HybridBinarizer::binarizeEntireImage()
{
    const auto& source = *LuminanceSource();
    const int width = source.Width();
    const int height = source.Height();
    if (width < MINIMUM_DIMENSION || height < MINIMUM_DIMENSION)
        return GlobalHistogramBinarizer::BlackMatrix();

    const auto luminances = source.Matrix();
    const int subWidth = (width + BLOCK_SIZE_MASK) >> BLOCK_SIZE_POWER;
    const int subHeight = (height + BLOCK_SIZE_MASK) >> BLOCK_SIZE_POWER;
    const auto blackPoints = calculateBlackPoints(luminances, subWidth, subHeight, width, height);
    auto matrix = std::make_shared<BitMatrix>(width, height);
    calculateThresholdForBlock(luminances, subWidth, subHeight, width, height, blackPoints, *matrix);
    return matrix;
}

std::unique_ptr<Binarizer> HybridBinarizer::createBinarizer(std::shared_ptr<Common::LuminanceSource> source) const
{
    return std::make_unique<HybridBinarizer>(std::move(source));
}

} // namespace Barvik::Common
