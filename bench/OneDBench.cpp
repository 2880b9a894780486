// Full decode of EAN-13 and Code 128 images through the public entry, and the one-dimensional
// miss path (a frame without any symbol, only the 1D formats enabled).

#include "BenchSupport.h"

#include "barvik/core/BarcodeReader.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Barvik;

namespace {

void decodeImage(benchmark::State& state, const std::string& image)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey(image), width, height);
    BarcodeReader reader;
    reader.setTryHarder(state.range(2) != 0);
    for (auto _ : state) {
        auto result = reader.Decode(frame, width, height, BitmapFormat::Gray8);
        if (!result)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(result);
    }
}

} // namespace

static void BM_DecodeEAN13(benchmark::State& state) { decodeImage(state, "ean13/plain_clean.png"); }
BENCHMARK(BM_DecodeEAN13)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_DecodeCode128(benchmark::State& state) { decodeImage(state, "code128/alnum_clean.png"); }
BENCHMARK(BM_DecodeCode128)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_OneDMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::syntheticFrame(width, height, 11);
    BarcodeReader reader;
    reader.setTryHarder(state.range(2) != 0);
    reader.setPossibleFormats(BarcodeFormatList{BarcodeFormat::All_1D});
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Decode(frame, width, height, BitmapFormat::Gray8));
}
BENCHMARK(BM_OneDMiss)->Args({640, 480, 0})->Args({640, 480, 1})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);
