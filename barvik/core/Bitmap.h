#pragma once
// The library's own minimal host bitmap: a width, a height and a B, G, R, A byte buffer, rows top
// to bottom without gaps. Applications convert to and from their toolkit's image type.

#include <cstdint>
#include <vector>

namespace Barvik {

struct Bitmap {
    int width = 0;
    int height = 0;
    /// 4 bytes per pixel in the order B, G, R, A; width * height * 4 bytes.
    std::vector<uint8_t> pixels;
};

} // namespace Barvik
