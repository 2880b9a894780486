#include "barvik/core/ResultPoint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Barvik {
namespace {

uint32_t byteReversedBits(float value)
{
    static_assert(sizeof(float) == sizeof(uint32_t));
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return ((bits & 0xFFu) << 24) | ((bits & 0xFF00u) << 8) | ((bits >> 8) & 0xFF00u) | (bits >> 24);
}

// Shortest text that reads back as the same float, in plain or exponent notation, whichever is
// shorter (plain on a tie): "1.5", "100", "1e+10", "1e-05". (printf-based, as some standard
// libraries lack floating-point to_chars.)
std::string formatNumber(float value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    if (value == 0)
        return std::signbit(value) ? "-0" : "0";
    char buffer[48];
    int precision = 0;
    for (; precision < 9; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value)
            break;
    }
    // buffer: [-]d[.ddd]e±XX, the significant digits and the decimal exponent.
    const std::string scientific(buffer);
    const size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (size_t i = negative; i < e; ++i)
        if (scientific[i] != '.')
            digits.push_back(scientific[i]);
    const int exponent = std::atoi(scientific.c_str() + e + 1);

    std::string plain = negative ? "-" : "";
    const int digitCount = static_cast<int>(digits.size());
    if (exponent < 0) {
        plain += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= digitCount) {
        // A whole number is written with all its digits, exactly.
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        plain = buffer;
    } else {
        plain += digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                 digits.substr(static_cast<size_t>(exponent + 1));
    }
    return plain.size() <= scientific.size() ? plain : scientific;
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
