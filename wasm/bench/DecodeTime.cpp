// Decode time of one image placed on a camera-sized frame, built natively and as WebAssembly (run
// under node) from the same source, so that the two can be set side by side:
//
//     decode_time IMAGE.rgba WIDTH HEIGHT TRY_HARDER ITERATIONS
//
// IMAGE.rgba as wasm/tests/raw_images.py writes it. Prints the first call and the median of the
// rest in milliseconds (the median, as WebAssembly engines compile the hot code again while it runs).

#include "barvik/core/BarcodeReader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

struct Grey {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

Grey loadRgba(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 8) {
        std::fprintf(stderr, "cannot read %s\n", path);
        std::exit(2);
    }
    const auto u32 = [&](size_t at) {
        return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
    };
    Grey grey{u32(0), u32(4), {}};
    grey.pixels.resize(static_cast<size_t>(grey.width) * static_cast<size_t>(grey.height));
    for (size_t i = 0; i < grey.pixels.size(); ++i) {
        const uint8_t* p = &bytes[8 + 4 * i];
        grey.pixels[i] = static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
    }
    return grey;
}

// A lit, slightly noisy background with the image in its middle.
std::vector<uint8_t> frameWith(const Grey& image, int width, int height)
{
    std::vector<uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int noise = static_cast<int>(state >> 28) - 8;
            frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(120 + 80 * (x + y) / (width + height) + noise);
        }
    const int left = (width - image.width) / 2;
    const int top = (height - image.height) / 2;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (x + left >= 0 && x + left < width && y + top >= 0 && y + top < height)
                frame[static_cast<size_t>(y + top) * static_cast<size_t>(width) + static_cast<size_t>(x + left)] =
                    image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
    return frame;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s IMAGE.rgba WIDTH HEIGHT TRY_HARDER ITERATIONS\n", argv[0]);
        return 2;
    }
    const Grey image = loadRgba(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const bool tryHarder = std::atoi(argv[4]) != 0;
    const int iterations = std::atoi(argv[5]);
    const std::vector<uint8_t> frame = frameWith(image, width, height);

    using Clock = std::chrono::steady_clock;
    const auto decode = [&] {
        Barvik::BarcodeReader reader;
        reader.setTryHarder(tryHarder);
        const auto start = Clock::now();
        const bool found = reader.Decode(frame, width, height, Barvik::BitmapFormat::Gray8).has_value();
        return std::pair(std::chrono::duration<double, std::milli>(Clock::now() - start).count(), found);
    };
    const auto [first, foundFirst] = decode();
    std::vector<double> times;
    int found = foundFirst;
    for (int i = 0; i < iterations; ++i) {
        const auto [ms, hit] = decode();
        times.push_back(ms);
        found += hit;
    }
    std::sort(times.begin(), times.end());
    std::printf("%s %dx%d tryHarder=%d: first %.2f ms, median %.2f ms of %d, found %d/%d\n", argv[1], width, height,
                tryHarder, first, times.empty() ? 0.0 : times[times.size() / 2], iterations, found, iterations + 1);
    return 0;
}
