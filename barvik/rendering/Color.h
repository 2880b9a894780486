#pragma once
// A colour of four 8-bit channels, alpha first, for the pixel renderer.

#include <cstdint>

namespace Barvik::Rendering {

struct Color {
    uint8_t A = 255;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;

    static constexpr Color Black() { return {255, 0, 0, 0}; }
    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color FromArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) { return {a, r, g, b}; }

    constexpr bool operator==(const Color&) const = default;
};

} // namespace Barvik::Rendering
