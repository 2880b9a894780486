#pragma once
// An immutable width and height pair, used for symbol size limits.

#include <cstdint>
#include <string>

namespace Barvik {

class Dimension {
public:
    /// Throws ArgumentException (no message) when either side is negative.
    Dimension(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    bool Equals(const Dimension& other) const { return width_ == other.width_ && height_ == other.height_; }
    bool operator==(const Dimension& other) const { return Equals(other); }
    /// width * 32713 + height, with 32-bit wrap-around.
    int32_t GetHashCode() const;
    /// Width, "x", height: "3x4".
    std::string ToString() const;

private:
    int width_;
    int height_;
};

} // namespace Barvik
