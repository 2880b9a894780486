#pragma once
// Shared inputs for the benchmarks: test images and synthetic frames.

#include "ImageIO.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Barvik::Bench {

/// A test image by its path below tests/images, as grey pixels.
ImageIO::Image loadGrey(const std::string& relative);

/// A photo-like grey frame: smooth lighting gradient plus noise, no symbol.
std::vector<uint8_t> syntheticFrame(int width, int height, uint32_t seed = 1);

/// `image` centred on a synthetic frame of the given size (cropped if larger).
std::vector<uint8_t> placeOnFrame(const ImageIO::Image& image, int width, int height);

} // namespace Barvik::Bench
