#include "barvik/aztec/detector/BullsEyeFit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace Barvik::Aztec::Internal {
namespace {

constexpr int RAYS = 64;
// Dark centre, light, dark, light: the fourth change of colour is the edge wanted.
constexpr int EDGE_TRANSITIONS = 4;
constexpr float EDGE_RADIUS_MODULES = 3.5f;

struct Vec {
    float x;
    float y;
};

Vec rotate(Vec v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// The edge point of one ray, relative to the centre, or nullopt.
std::optional<Vec> edgeOnRay(const Common::BitMatrix& image, float originX, float originY, float angle,
                             float moduleSize)
{
    const float dx = std::cos(angle);
    const float dy = std::sin(angle);
    constexpr float STEP = 0.5f;
    const float maxT = moduleSize * (EDGE_RADIUS_MODULES * 1.5f + 1.0f);
    // A change counts only when the new colour holds for a third of a module.
    const int holdSteps = std::max(1, static_cast<int>(moduleSize / 3.0f / STEP));
    const auto sample = [&](float t, bool& color) {
        const float px = originX + t * dx;
        const float py = originY + t * dy;
        if (!(px >= 0.0f && py >= 0.0f && px < static_cast<float>(image.Width()) && py < static_cast<float>(image.Height())))
            return false;
        color = image.get(static_cast<int>(px), static_cast<int>(py));
        return true;
    };
    bool current = false;
    if (!sample(0.0f, current) || !current)
        return std::nullopt;
    int transitions = 0;
    for (float t = STEP; t < maxT; t += STEP) {
        bool color = false;
        if (!sample(t, color))
            return std::nullopt;
        if (color == current)
            continue;
        bool holds = true;
        for (int k = 1; k <= holdSteps && holds; ++k) {
            bool ahead = false;
            holds = sample(t + static_cast<float>(k) * STEP, ahead) && ahead == color;
        }
        if (!holds)
            continue;
        current = color;
        if (++transitions == EDGE_TRANSITIONS) {
            const float edge = t - STEP / 2.0f;
            return Vec{edge * dx, edge * dy};
        }
    }
    return std::nullopt;
}

float chebyshevSpread(const std::vector<Vec>& points, float angle, float& meanNorm)
{
    float sum = 0.0f;
    float sumSquares = 0.0f;
    for (const Vec& p : points) {
        const Vec r = rotate(p, -angle);
        const float norm = std::max(std::abs(r.x), std::abs(r.y));
        sum += norm;
        sumSquares += norm * norm;
    }
    const float n = static_cast<float>(points.size());
    meanNorm = sum / n;
    return sumSquares / n - meanNorm * meanNorm;
}

} // namespace

std::optional<std::array<ResultPoint, 4>> fitBullsEye(const Common::BitMatrix& image, Detector::Point center,
                                                      float moduleSize, int modulesOut)
{
    if (!(moduleSize >= 1.0f))
        return std::nullopt;
    const float originX = static_cast<float>(center.X) + 0.5f;
    const float originY = static_cast<float>(center.Y) + 0.5f;
    std::vector<Vec> points;
    for (int k = 0; k < RAYS; ++k) {
        const float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / RAYS;
        if (const std::optional<Vec> edge = edgeOnRay(image, originX, originY, angle, moduleSize))
            points.push_back(*edge);
    }
    if (points.size() < RAYS / 2)
        return std::nullopt;

    // The turn under which the points lie closest to one square about the centre.
    constexpr float DEGREE = std::numbers::pi_v<float> / 180.0f;
    float bestAngle = 0.0f;
    float bestSpread = 0.0f;
    float meanNorm = 0.0f;
    for (float step : {1.0f, 0.25f}) {
        const float from = step == 1.0f ? -45.0f : bestAngle / DEGREE - 1.0f;
        const float to = step == 1.0f ? 45.0f : bestAngle / DEGREE + 1.0f;
        bool first = true;
        for (float degrees = from; degrees < to; degrees += step) {
            float norm = 0.0f;
            const float spread = chebyshevSpread(points, degrees * DEGREE, norm);
            if (first || spread < bestSpread) {
                first = false;
                bestSpread = spread;
                bestAngle = degrees * DEGREE;
                meanNorm = norm;
            }
        }
    }

    // Each side from its own points, outliers (noise, a broken ring) left out.
    float sums[4] = {0, 0, 0, 0}; // right, bottom, left, top
    int counts[4] = {0, 0, 0, 0};
    for (const Vec& p : points) {
        const Vec r = rotate(p, -bestAngle);
        const float norm = std::max(std::abs(r.x), std::abs(r.y));
        if (std::abs(norm - meanNorm) > 0.5f * moduleSize)
            continue;
        if (std::abs(r.x) >= std::abs(r.y)) {
            const int side = r.x > 0 ? 0 : 2;
            sums[side] += r.x;
            ++counts[side];
        } else {
            const int side = r.y > 0 ? 1 : 3;
            sums[side] += r.y;
            ++counts[side];
        }
    }
    for (const int count : counts) {
        if (count < 3)
            return std::nullopt;
    }
    const float right = sums[0] / static_cast<float>(counts[0]);
    const float bottom = sums[1] / static_cast<float>(counts[1]);
    const float left = sums[2] / static_cast<float>(counts[2]);
    const float top = sums[3] / static_cast<float>(counts[3]);
    const float moduleX = (right - left) / (2.0f * EDGE_RADIUS_MODULES);
    const float moduleY = (bottom - top) / (2.0f * EDGE_RADIUS_MODULES);
    const float midX = (right + left) / 2.0f;
    const float midY = (bottom + top) / 2.0f;
    if (!(moduleX > 0.5f && moduleY > 0.5f))
        return std::nullopt;

    const float out = static_cast<float>(modulesOut);
    const std::array<Vec, 4> corners{Vec{midX + out * moduleX, midY - out * moduleY},
                                     Vec{midX + out * moduleX, midY + out * moduleY},
                                     Vec{midX - out * moduleX, midY + out * moduleY},
                                     Vec{midX - out * moduleX, midY - out * moduleY}};
    std::array<ResultPoint, 4> result;
    for (size_t i = 0; i < 4; ++i) {
        const Vec p = rotate(corners[i], bestAngle);
        result[i] = ResultPoint(originX + p.x, originY + p.y);
    }
    return result;
}

} // namespace Barvik::Aztec::Internal
