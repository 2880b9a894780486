#pragma once
// Truncating float coordinates and sizes to int without undefined behaviour: a NaN, an infinity
// or a value outside int's range (from a degenerate geometry) gives nullopt instead.

#include <cmath>
#include <optional>

namespace Barvik::QrCode::Internal {

inline std::optional<int> truncateToInt(float value)
{
    // 2^31 is exactly representable; every float below it truncates into int's range.
    constexpr float LIMIT = 2147483648.0f;
    if (!(value > -LIMIT && value < LIMIT))
        return std::nullopt;
    return static_cast<int>(value);
}

/// Rounds half up (adds 0.5 and truncates), as pixel distances are rounded to whole modules.
inline std::optional<int> roundToInt(float value)
{
    return truncateToInt(value + 0.5f);
}

} // namespace Barvik::QrCode::Internal
