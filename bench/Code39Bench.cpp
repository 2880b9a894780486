// Full decode of a Code 39 image through the public entry, and the miss path with every reader.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_DecodeCode39(benchmark::State& state) { Bench::decodeImage(state, "bench/code39.png"); }
BENCHMARK(BM_DecodeCode39)
    ->Args({640, 480, 0})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_DecodeMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bench::decodeFrame(state, Bench::syntheticFrame(width, height, 5), false);
}
BENCHMARK(BM_DecodeMiss)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);
