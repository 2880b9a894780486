#pragma once
// The image framing the image fuzz targets share: byte 0 is width - 1, byte 1 a set of option bits
// (4: packed pixels), the rest the pixels row-major, either grey or packed black/white (one bit
// each, most significant first), which reach the pattern logic sooner.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Barvik::Fuzz {

inline constexpr uint8_t PACKED_PIXELS = 4;
/// Taller images only slow the search down.
inline constexpr int MAX_HEIGHT = 512;

struct FuzzGreys {
    uint8_t options;
    int width;
    int height;
    std::vector<uint8_t> greys;
};

/// `count` pixels packed one bit each (set is black), most significant first, as greys.
BARVIK_LEAF_LOOP inline std::vector<uint8_t> unpackedGreys(const uint8_t* bits, size_t count)
{
    std::vector<uint8_t> greys(count);
    for (size_t i = 0; i < count; ++i)
        greys[i] = ((bits[i / 8] >> (7 - i % 8)) & 1) ? 0 : 255;
    return greys;
}

/// The grey pixels of a fuzz input; nullopt when the input is too short or the image would be
/// taller than MAX_HEIGHT rows.
inline std::optional<FuzzGreys> fuzzGreys(const uint8_t* data, size_t size)
{
    if (size < 3)
        return std::nullopt;
    const int width = data[0] + 1;
    const uint8_t options = data[1];
    const bool packed = options & PACKED_PIXELS;
    const size_t payload = size - 2;
    const size_t pixelCount = packed ? payload * 8 : payload;
    const int height = static_cast<int>(pixelCount / static_cast<size_t>(width));
    if (height < 1 || height > MAX_HEIGHT)
        return std::nullopt;

    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint8_t> greys;
    if (packed)
        greys = unpackedGreys(data + 2, count);
    else
        greys.assign(data + 2, data + 2 + count);
    return FuzzGreys{options, width, height, std::move(greys)};
}

struct FuzzImage {
    uint8_t options;
    BinaryBitmap bitmap;
};

/// The image of a fuzz input, binarized by the default binarizer; nullopt as for fuzzGreys.
inline std::optional<FuzzImage> fuzzImage(const uint8_t* data, size_t size)
{
    auto image = fuzzGreys(data, size);
    if (!image)
        return std::nullopt;
    return FuzzImage{image->options,
                     BinaryBitmap(std::make_unique<Common::HybridBinarizer>(Common::RGBLuminanceSource::fromLuminances(
                         std::move(image->greys), image->width, image->height)))};
}

/// A black/white image for the detectors, without a binarizer: byte 0 is width - 1, the rest the
/// pixels, one bit each (set is black), most significant first. nullopt when the input is too
/// short or the image would be taller than MAX_HEIGHT rows.
BARVIK_LEAF_LOOP inline std::optional<Common::BitMatrix> fuzzBitMatrix(const uint8_t* data, size_t size)
{
    if (size < 2)
        return std::nullopt;
    const int width = data[0] + 1;
    const int height = static_cast<int>((size - 1) * 8 / static_cast<size_t>(width));
    if (height < 1 || height > MAX_HEIGHT)
        return std::nullopt;
    Common::BitMatrix image(width, height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        if ((data[1 + i / 8] >> (7 - i % 8)) & 1)
            image.set(static_cast<int>(i % static_cast<size_t>(width)), static_cast<int>(i / static_cast<size_t>(width)));
    return image;
}

} // namespace Barvik::Fuzz
