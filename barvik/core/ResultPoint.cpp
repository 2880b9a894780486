#include "barvik/core/ResultPoint.h"

#include <bit>
#include <cmath>
#include <charconv>

namespace Barvik {
namespace {

uint32_t byteReversedBits(float value)
{
    const auto bits = std::bit_cast<uint32_t>(value);
    return ((bits & 0xFFu) << 24) | ((bits & 0xFF00u) << 8) | ((bits >> 8) & 0xFF00u) | (bits >> 24);
}

std::string formatNumber(float value)
{
    // Shortest text that reads back as the same float.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

} // namespace

int32_t ResultPoint::GetHashCode() const
{
    // Unsigned arithmetic: the hash wraps around 32 bits by definition.
    const uint32_t hash = 31u * byteReversedBits(x_) + byteReversedBits(y_);
    return static_cast<int32_t>(hash);
}

std::string ResultPoint::ToString() const
{
    return "(" + formatNumber(x_) + ", " + formatNumber(y_) + ")";
}

float ResultPoint::distance(const ResultPoint& pattern1, const ResultPoint& pattern2)
{
    const float dx = pattern1.x_ - pattern2.x_;
    const float dy = pattern1.y_ - pattern2.y_;
    return std::sqrt(dx * dx + dy * dy);
}

float ResultPoint::crossProductZ(const ResultPoint& pointA, const ResultPoint& pointB, const ResultPoint& pointC)
{
    const float bX = pointB.x_;
    const float bY = pointB.y_;
    return ((pointC.x_ - bX) * (pointA.y_ - bY)) - ((pointC.y_ - bY) * (pointA.x_ - bX));
}

} // namespace Barvik
