// MaxiCode reading through the public entry with try-harder (the only way photographs are read):
// a rotated, noisy symbol on 640x480 and 1920x1080 frames, and the miss path on frames without a
// symbol, with MaxiCode alone and with every format (where the bull's-eye search is one part).

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_MaxiCodeDecodePhoto(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("maxicode/noisy-02.jpg"), width, height);
    Bench::decodeFrame(state, frame, true, {BarcodeFormat::MAXICODE});
}
BENCHMARK(BM_MaxiCodeDecodePhoto)->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_MaxiCodeMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const BarcodeFormatList formats =
        state.range(3) != 0 ? BarcodeFormatList{} : BarcodeFormatList{BarcodeFormat::MAXICODE};
    Bench::decodeFrame(state, Bench::syntheticFrame(width, height, 23), false, formats);
}
// Last argument: 0 MaxiCode alone, 1 every format.
BENCHMARK(BM_MaxiCodeMiss)
    ->Args({640, 480, 1, 0})
    ->Args({1920, 1080, 1, 0})
    ->Args({640, 480, 1, 1})
    ->Args({1920, 1080, 1, 1})
    ->Unit(benchmark::kMillisecond);
