/*
 * Builds the grey frames the benchmarks read and runs their timed decode loops. loadGrey reads an
 * image below the test-data directory and folds RGB into one luma channel. syntheticFrame draws a
 * seeded background of a diagonal gradient plus Gaussian noise, which busyFrame clutters with
 * shapes from the same seed, and placeOn or placeOnFrame centre an image on such a frame.
 * decodeFrame and decodeWithReader repeat a decode of the prepared pixels in the benchmark loop,
 * stopping the run with an error when the outcome differs from what the caller expects.
 * decodeImage chains loading, placing and decodeFrame. Every frame is row-major, one byte per
 * pixel, width*height bytes long.
 */
#include "BenchSupport.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BinaryBitmap.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace Barvik::Bench {

ImageIO::Image loadGrey(const std::string& relative)
{
    auto image = ImageIO::load(std::string(BARVIK_TEST_DATA_DIR) + "/" + relative);
    // The weights 77+150+29 sum to 256, so the shift by 8 divides by their total: white
    // (255,255,255) gives 255*256>>8 = 255. Images with any channel count other than 3 are
    // returned unchanged.
    if (image.channels == 3) {
        std::vector<uint8_t> grey(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<uint8_t>((image.pixels[3 * i] * 77 + image.pixels[3 * i + 1] * 150 +
                                            image.pixels[3 * i + 2] * 29) >> 8);
        image.pixels = std::move(grey);
        image.channels = 1;
    }
    return image;
}

std::vector<uint8_t> syntheticFrame(int width, int height, uint32_t seed)
{
    // A fixed seed gives the same pixels on every run, so timings compare across runs.
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 6.0f);
    std::vector<uint8_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Brightness climbs diagonally from 120 at the top-left corner towards 200; on 640x480
            // the last pixel, x+y = 1118, gets 120 + 80*1118/1120 ≈ 199.9.
            const float light = 120.0f + 80.0f * static_cast<float>(x + y) / static_cast<float>(width + height);
            const float value = light + noise(random);
            frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    return frame;
}

std::vector<uint8_t> busyFrame(int width, int height, uint32_t seed)
{
    auto frame = syntheticFrame(width, height, seed);
    // A second generator from the same seed makes the shapes reproducible for each seed,
    // independent of how much noise the background drew.
    std::mt19937 random(seed);
    const auto fill = [&](int left, int top, int w, int h, auto greyAt) {
        // The loop bounds clip each shape to the frame, so shapes starting near the right or
        // bottom edge are cut off, not written past the buffer.
        for (int y = std::max(0, top); y < std::min(height, top + h); ++y)
            for (int x = std::max(0, left); x < std::min(width, left + w); ++x)
                frame[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = greyAt(x, y);
    };
    // One shape per 4000 pixels: 76 on 640x480, 518 on 1920x1080.
    const int shapes = width * height / 4000;
    for (int i = 0; i < shapes; ++i) {
        const int left = static_cast<int>(random() % static_cast<uint32_t>(width));
        const int top = static_cast<int>(random() % static_cast<uint32_t>(height));
        const auto dark = static_cast<uint8_t>(20 + random() % 60);
        const auto light = static_cast<uint8_t>(170 + random() % 80);
        // The random draws come in a fixed order (position, both greys, kind, then sizes);
        // reordering them changes every busy frame for a given seed.
        switch (random() % 3) {
        case 0: { // a block of flat colour
            const uint8_t grey = random() % 2 ? dark : light;
            fill(left, top, 10 + static_cast<int>(random() % 90), 10 + static_cast<int>(random() % 90),
                 [grey](int, int) { return grey; });
            break;
        }
        case 1: { // stripes of a random pitch
            const int pitch = 2 + static_cast<int>(random() % 6);
            fill(left, top, 20 + static_cast<int>(random() % 60), 10 + static_cast<int>(random() % 40),
                 [=](int x, int) { return (x / pitch) % 2 ? dark : light; });
            break;
        }
        default: // a short stroke, as in printed text
            fill(left, top, 1 + static_cast<int>(random() % 3), 6 + static_cast<int>(random() % 10),
                 [dark](int, int) { return dark; });
        }
    }
    return frame;
}

std::vector<uint8_t> placeOnFrame(const ImageIO::Image& image, int width, int height)
{
    auto frame = syntheticFrame(width, height);
    placeOn(frame, width, height, image);
    return frame;
}

void placeOn(std::vector<uint8_t>& frame, int width, int height, const ImageIO::Image& image)
{
    if (image.channels != 1)
        throw std::invalid_argument("grey images only");
    // An image larger than the frame gives a negative offset, and the row and column checks below
    // drop its overhanging edges.
    const int offsetX = (width - image.width) / 2;
    const int offsetY = (height - image.height) / 2;
    for (int y = 0; y < image.height; ++y) {
        const int frameY = y + offsetY;
        if (frameY < 0 || frameY >= height)
            continue;
        for (int x = 0; x < image.width; ++x) {
            const int frameX = x + offsetX;
            if (frameX < 0 || frameX >= width)
                continue;
            frame[static_cast<size_t>(frameY) * static_cast<size_t>(width) + static_cast<size_t>(frameX)] =
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
        }
    }
}

// The frame must match range(0) x range(1); an empty format list leaves the reader's own default
// formats.
void decodeFrame(benchmark::State& state, const std::vector<uint8_t>& frame, bool expectFound,
                 const BarcodeFormatList& formats)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    BarcodeReader reader;
    reader.setTryHarder(state.range(2) != 0);
    if (!formats.empty())
        reader.setPossibleFormats(formats);
    for (auto _ : state) {
        auto result = reader.Decode(frame, width, height, BitmapFormat::Gray8);
        // SkipWithError only marks the run; the break is what ends the loop.
        if (result.has_value() != expectFound) {
            state.SkipWithError(expectFound ? "not decoded" : "unexpected result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}

void decodeWithReader(benchmark::State& state, Reader& reader, const std::vector<uint8_t>& greys, int width,
                      int height, bool tryHarder, bool expectFound)
{
    // The luminance source is built once, while each iteration wraps it in a new HybridBinarizer,
    // so binarization is timed with every decode.
    const auto source = Common::RGBLuminanceSource::fromLuminances(greys, width, height);
    DecodeHints hints;
    // Without tryHarder the hints map stays empty.
    if (tryHarder)
        hints[DecodeHintType::TRY_HARDER] = true;
    for (auto _ : state) {
        BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(source));
        const auto result = reader.decode(bitmap, &hints);
        if (result.has_value() != expectFound) {
            state.SkipWithError(expectFound ? "symbol not read" : "unexpected result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    // Items are pixels, so the reported rate reads as pixels per second.
    state.SetItemsProcessed(state.iterations() * width * height);
}

void decodeImage(benchmark::State& state, const std::string& relative)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The image is always expected to decode, with the reader's default formats.
    decodeFrame(state, placeOnFrame(loadGrey(relative), width, height), true);
}

} // namespace Barvik::Bench
