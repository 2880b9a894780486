#pragma once
// The image framing the image fuzz targets share: byte 0 is width - 1, byte 1 a set of option bits
// (bit 4: packed pixels), the rest the pixels row-major, either grey or packed black/white (one bit
// each, most significant first), which reach the pattern logic sooner.

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Barvik::Fuzz {

inline constexpr uint8_t PACKED_PIXELS = 4;

struct FuzzImage {
    uint8_t options;
    BinaryBitmap bitmap;
};

/// The image of a fuzz input, binarized by the default binarizer; nullopt when the input is too
/// short or the image would be taller than 512 rows.
inline std::optional<FuzzImage> fuzzImage(const uint8_t* data, size_t size)
{
    if (size < 3)
        return std::nullopt;
    const int width = data[0] + 1;
    const uint8_t options = data[1];
    const bool packed = options & PACKED_PIXELS;
    const size_t payload = size - 2;
    const size_t pixelCount = packed ? payload * 8 : payload;
    const int height = static_cast<int>(pixelCount / static_cast<size_t>(width));
    if (height < 1 || height > 512)
        return std::nullopt;

    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < greys.size(); ++i)
        greys[i] = packed ? (((data[2 + i / 8] >> (7 - i % 8)) & 1) ? 0 : 255) : data[2 + i];
    return FuzzImage{options, BinaryBitmap(std::make_unique<Common::HybridBinarizer>(
                                  Common::RGBLuminanceSource::fromLuminances(greys, width, height)))};
}

} // namespace Barvik::Fuzz
