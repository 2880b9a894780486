// Full decode of a Code 39 image through the public entry.

#include "BenchSupport.h"

#include "barvik/core/BarcodeReader.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_DecodeCode39(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("bench/code39.png"), width, height);
    BarcodeReader reader;
    reader.setTryHarder(state.range(2) != 0);
    for (auto _ : state) {
        auto result = reader.Decode(frame, width, height, BitmapFormat::Gray8);
        if (!result)
            state.SkipWithError("not decoded");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DecodeCode39)
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_DecodeMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::syntheticFrame(width, height, 5);
    BarcodeReader reader;
    reader.setTryHarder(state.range(2) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Decode(frame, width, height, BitmapFormat::Gray8));
}
BENCHMARK(BM_DecodeMiss)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);
