#include "barvik/common/GridSampler.h"

#include "barvik/common/DefaultGridSampler.h"
#include "barvik/core/Exceptions.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Barvik::Common {

namespace {

// The sampler in use is read without a lock; replaced samplers are retired, not destroyed, so
// a sampler that another thread is still using stays valid.
struct SamplerRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<GridSampler>> owned;
    std::atomic<const GridSampler*> current{nullptr};

    SamplerRegistry()
    {
        owned.push_back(std::make_unique<DefaultGridSampler>());
        current.store(owned.back().get(), std::memory_order_release);
    }
};

SamplerRegistry& registry()
{
    static SamplerRegistry instance;
    return instance;
}

// Truncates a coordinate toward zero when the result can lie within one pixel of [0, limit);
// nullopt for values further out and for NaN or infinities, whose conversion to int is undefined.
std::optional<int> truncateNearImage(float value, int limit)
{
    if (!(value > -2.0f && value < static_cast<float>(limit) + 1.0f))
        return std::nullopt;
    return static_cast<int>(value);
}

// Pulls one point within a pixel of the border onto it. Returns false when the point is too far
// out; sets `nudged` when it had to move.
bool nudgePoint(const BitMatrix& image, std::span<float> points, size_t offset, bool& nudged)
{
    const int width = image.Width();
    const int height = image.Height();
    const auto x = truncateNearImage(points[offset], width);
    const auto y = truncateNearImage(points[offset + 1], height);
    if (!x || !y || *x < -1 || *x > width || *y < -1 || *y > height)
        return false;
    nudged = false;
    if (*x == -1) {
        points[offset] = 0.0f;
        nudged = true;
    } else if (*x == width) {
        points[offset] = static_cast<float>(width - 1);
        nudged = true;
    }
    if (*y == -1) {
        points[offset + 1] = 0.0f;
        nudged = true;
    } else if (*y == height) {
        points[offset + 1] = static_cast<float>(height - 1);
        nudged = true;
    }
    return true;
}

} // namespace

const GridSampler& GridSampler::Instance()
{
    return *registry().current.load(std::memory_order_acquire);
}

void GridSampler::setGridSampler(std::unique_ptr<GridSampler> newGridSampler)
{
    if (!newGridSampler)
        throw ArgumentException("", "newGridSampler");
    SamplerRegistry& samplers = registry();
    const std::lock_guard lock(samplers.mutex);
    samplers.owned.push_back(std::move(newGridSampler));
    samplers.current.store(samplers.owned.back().get(), std::memory_order_release);
}

std::optional<BitMatrix> GridSampler::sampleGrid(const BitMatrix&, int, int, const PerspectiveTransform&) const
{
    throw NotSupportedException("Specified method is not supported.");
}

bool GridSampler::checkAndNudgePoints(const BitMatrix& image, std::span<float> points)
{
    const size_t pairs = points.size() / 2;
    // Leading run: go on only while points needed nudging.
    bool nudged = true;
    for (size_t i = 0; i < pairs && nudged; ++i) {
        if (!nudgePoint(image, points, 2 * i, nudged))
            return false;
    }
    // Trailing run, from the last point backwards.
    nudged = true;
    for (size_t i = pairs; i > 0 && nudged; --i) {
        if (!nudgePoint(image, points, 2 * (i - 1), nudged))
            return false;
    }
    return true;
}

} // namespace Barvik::Common
