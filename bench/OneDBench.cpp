// Full decode of EAN-13 and Code 128 images through the public entry, and the one-dimensional
// miss path (a frame without any symbol, only the 1D formats enabled).

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_DecodeEAN13(benchmark::State& state) { Bench::decodeImage(state, "ean13/plain_clean.png"); }
BENCHMARK(BM_DecodeEAN13)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_DecodeCode128(benchmark::State& state) { Bench::decodeImage(state, "code128/alnum_clean.png"); }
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
    Bench::decodeFrame(state, Bench::syntheticFrame(width, height, 11), false, {BarcodeFormat::All_1D});
}
BENCHMARK(BM_OneDMiss)->Args({640, 480, 0})->Args({640, 480, 1})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_DecodeITF14(benchmark::State& state) { Bench::decodeImage(state, "itf/itf14-01.png"); }
BENCHMARK(BM_DecodeITF14)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// The miss path without Codabar and ITF (the 1D readers that preceded them), to show what those
// two add on every row.
static void BM_OneDMissWithoutCodabarITF(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bench::decodeFrame(state, Bench::syntheticFrame(width, height, 11), false,
                       {BarcodeFormat::EAN_13, BarcodeFormat::EAN_8, BarcodeFormat::UPC_E, BarcodeFormat::CODE_39,
                        BarcodeFormat::CODE_93, BarcodeFormat::CODE_128});
}
BENCHMARK(BM_OneDMissWithoutCodabarITF)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// A dull Code 128 symbol under a brightness ramp, read only by the pass over edge-cut rows (trying
// harder); the miss benchmarks above show what that pass adds when nothing is there.
static void BM_DecodeLowContrastCode128(benchmark::State& state)
{
    Bench::decodeImage(state, "oned_quality/lowcontrast_code128_ramp30.png");
}
BENCHMARK(BM_DecodeLowContrastCode128)->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

// A UPC-A turned 52 degrees, read only by the last TRY_HARDER pass, over lines at 45 degrees: what
// a hit there costs (BM_OneDMiss with TRY_HARDER shows what the pass adds to a miss).
static void BM_DecodeTurnedUPCA(benchmark::State& state) { Bench::decodeImage(state, "oned_quality/turned_upca.jpg"); }
BENCHMARK(BM_DecodeTurnedUPCA)->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

// An RSS-14 with 1.5-pixel modules, read only by the last TRY_HARDER pass, over rows at twice their
// resolution: what a hit there costs (BM_OneDMiss with TRY_HARDER shows what the pass adds to a miss).
static void BM_DecodeSmallModuleRSS14(benchmark::State& state)
{
    Bench::decodeImage(state, "oned_small/rss14_m150_blur.png");
}
BENCHMARK(BM_DecodeSmallModuleRSS14)->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

// A dull EAN-13 whose 5-digit add-on is read from edge-cut rows after the thresholded rows missed it.
static void BM_DecodeDullAddOn(benchmark::State& state)
{
    Bench::decodeImage(state, "oned_quality/turned_addon_ean13_5_dull.jpg");
}
BENCHMARK(BM_DecodeDullAddOn)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// A dull UPC-A whose 2-digit add-on is read from edge-cut rows only (its digits fit closely there).
static void BM_DecodeFaintTwoDigitAddOn(benchmark::State& state)
{
    Bench::decodeImage(state, "addon_hard/faint-02.png");
}
BENCHMARK(BM_DecodeFaintTwoDigitAddOn)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// An RSS-14 under glare over grey on grey, whose glare-merged runs spelt a misread half.
static void BM_DecodeGlareRSS14(benchmark::State& state) { Bench::decodeImage(state, "rss14/glare-01.png"); }
BENCHMARK(BM_DecodeGlareRSS14)->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);
