#pragma once
// Shared inputs for the benchmarks: test images and synthetic frames.

#include "ImageIO.h"

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/Reader.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Barvik::Bench {

/// A test image by its path below tests/images, as grey pixels.
ImageIO::Image loadGrey(const std::string& relative);

/// A photo-like grey frame: smooth lighting gradient plus noise, no symbol.
std::vector<uint8_t> syntheticFrame(int width, int height, uint32_t seed = 1);

/// A cluttered grey frame: the synthetic frame overlaid with dark and light rectangles, stripes
/// and short strokes (text-like), which make every detector work hard. No symbol.
std::vector<uint8_t> busyFrame(int width, int height, uint32_t seed = 3);

/// `image` centred on a synthetic frame of the given size (cropped if larger).
std::vector<uint8_t> placeOnFrame(const ImageIO::Image& image, int width, int height);
/// `image` centred on `frame` (width x height), cropped if larger.
void placeOn(std::vector<uint8_t>& frame, int width, int height, const ImageIO::Image& image);

/// Decodes `frame` (range(0) x range(1) greys) through BarcodeReader on every iteration, with
/// TRY_HARDER when range(2) is non-zero and only `formats` when given. The run is marked as an
/// error when a symbol is (or is not) found against `expectFound`.
void decodeFrame(benchmark::State& state, const std::vector<uint8_t>& frame, bool expectFound,
                 const BarcodeFormatList& formats = {});

/// Decodes `greys` (width x height) with one symbology `reader` on every iteration, binarizing a
/// new bitmap each time as a camera frame would be, with TRY_HARDER when `tryHarder`. The run is
/// marked as an error when a symbol is (or is not) found against `expectFound`.
void decodeWithReader(benchmark::State& state, Reader& reader, const std::vector<uint8_t>& greys, int width,
                      int height, bool tryHarder, bool expectFound);

/// decodeFrame on the test image `relative` placed on a synthetic frame.
void decodeImage(benchmark::State& state, const std::string& relative);

} // namespace Barvik::Bench
