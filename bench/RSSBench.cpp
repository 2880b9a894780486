// Full decode of a stacked RSS Expanded symbol (three segments per row) through the public entry,
// on frames of 640x480 and 1920x1080, without and with try-harder.

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_DecodeRSSExpandedStacked(benchmark::State& state)
{
    Bench::decodeImage(state, "rssexpanded/stacked-03.png");
}
BENCHMARK(BM_DecodeRSSExpandedStacked)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_DecodeRSS14(benchmark::State& state) { Bench::decodeImage(state, "rss14/clean-01.png"); }
BENCHMARK(BM_DecodeRSS14)->Args({640, 480, 0})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);

// The one-dimensional miss path with and without the two RSS readers: every row of a frame
// without a symbol goes through both, so this is what they add to each miss.
static void BM_OneDMissWithoutRSS(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bench::decodeFrame(state, Bench::syntheticFrame(width, height, 11), false,
                       {BarcodeFormat::EAN_13, BarcodeFormat::EAN_8, BarcodeFormat::UPC_E, BarcodeFormat::CODE_39,
                        BarcodeFormat::CODE_93, BarcodeFormat::CODE_128, BarcodeFormat::ITF, BarcodeFormat::CODABAR});
}
BENCHMARK(BM_OneDMissWithoutRSS)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);
