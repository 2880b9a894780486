#pragma once
// Rounding and distance helpers shared by the two-dimensional detectors.

#include <cmath>
#include <cstdint>
#include <optional>

namespace Barvik::Common::Detector {

class MathUtils {
public:
    MathUtils() = delete;

    /// Truncates toward zero. A NaN, an infinity or a value outside int's range (from a
    /// degenerate geometry) gives nullopt, which callers treat as "outside the image".
    static std::optional<int> truncateToInt(float value)
    {
        // 2^31 is exactly representable; every float strictly between -2^31 and 2^31 truncates into range.
        constexpr float LIMIT = 2147483648.0f;
        if (!(value > -LIMIT && value < LIMIT))
            return std::nullopt;
        return static_cast<int>(value);
    }

    /// Adds 0.5 and truncates toward zero: 2.5 gives 3, -0.5 gives 0, -1.5 gives -1 (and -0.7 gives 0).
    static std::optional<int> round(float d) { return truncateToInt(d + 0.5f); }

    static float distance(float aX, float aY, float bX, float bY)
    {
        const float xDiff = aX - bX;
        const float yDiff = aY - bY;
        return std::sqrt(xDiff * xDiff + yDiff * yDiff);
    }

    /// The squares are summed in 64 bits: coordinates of very wide images would overflow int.
    static float distance(int aX, int aY, int bX, int bY)
    {
        const int64_t xDiff = static_cast<int64_t>(aX) - bX;
        const int64_t yDiff = static_cast<int64_t>(aY) - bY;
        return static_cast<float>(std::sqrt(static_cast<double>(xDiff * xDiff + yDiff * yDiff)));
    }
};

} // namespace Barvik::Common::Detector
