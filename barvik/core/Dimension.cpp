#include "barvik/core/Dimension.h"

#include "barvik/core/Exceptions.h"

namespace Barvik {

Dimension::Dimension(int width, int height) : width_(width), height_(height)
{
    if (width < 0 || height < 0)
        throw ArgumentException("");
}

int32_t Dimension::GetHashCode() const
{
    // Unsigned arithmetic wraps like the 32-bit hash callers expect, without signed overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(width_) * 32713u + static_cast<uint32_t>(height_));
}

std::string Dimension::ToString() const { return std::to_string(width_) + "x" + std::to_string(height_); }

} // namespace Barvik
