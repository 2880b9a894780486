// One options object steering readers on several threads: decoding only reads the options, and
// subscribing to them is safe while other threads decode. Built and run under ThreadSanitizer by
// the test command.

#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BarcodeWriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace Barvik {
namespace {

std::vector<uint8_t> greyPixels(const Rendering::PixelData& pixels)
{
    // B, G, R, A to grey: the renderer writes black or white, so one channel is enough.
    std::vector<uint8_t> grey(static_cast<size_t>(pixels.Width()) * static_cast<size_t>(pixels.Height()));
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = pixels.Pixel()[4 * i];
    return grey;
}

TEST(SharedOptions, EightThreadsDecodeWithOneOptionsObject)
{
    BarcodeWriter writer;
    writer.setFormat(BarcodeFormat::QR_CODE);
    writer.Options()->setWidth(200);
    writer.Options()->setHeight(200);
    const Rendering::PixelData rendered = writer.Write("shared options, many threads");
    const std::vector<uint8_t> grey = greyPixels(rendered);
    const int width = rendered.Width();
    const int height = rendered.Height();

    auto options = std::make_shared<DecodingOptions>();
    options->setTryHarder(true);
    options->setPossibleFormats(BarcodeFormatList{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_128});
    const size_t hintsBefore = options->Hints().dictionary().size();

    constexpr int THREADS = 8;
    constexpr int ROUNDS = 6;
    std::atomic<int> decoded = 0;
    std::atomic<bool> stop = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                BarcodeReader reader;
                reader.setOptions(options);
                reader.setAutoRotate(t % 2 == 0);
                reader.setTryInverted(t % 3 == 0);
                int found = 0;
                auto token = reader.ResultFound().add([&found](BarcodeReader&, const Result&) { ++found; });
                const auto result = reader.Decode(grey, width, height, BitmapFormat::Gray8);
                if (result && result->Text() == "shared options, many threads" && found == 1)
                    ++decoded;
            }
        });
    }
    // Meanwhile another thread keeps subscribing to the shared options' change event.
    std::thread subscriber([&] {
        while (!stop) {
            auto token = options->ValueChanged().add([](DecodingOptions&) {});
            token.reset();
        }
    });
    for (auto& thread : threads)
        thread.join();
    stop = true;
    subscriber.join();

    EXPECT_EQ(decoded.load(), THREADS * ROUNDS);
    // Rotation settings went into each call's own copy, not into the shared options.
    EXPECT_FALSE(options->Hints().ContainsKey(DecodeHintType::TRY_HARDER_WITHOUT_ROTATION));
    EXPECT_GE(options->Hints().dictionary().size(), hintsBefore);
}

} // namespace
} // namespace Barvik
