// What reading MaxiCode with default options costs: the quick bull's-eye scan alone on the
// binarized smooth and busy frames without a symbol (the price every default miss pays, too small
// to see inside a whole decode), and whole default decodes of a clean symbol on a frame. Plus the
// perspective refit: a slanted symbol read with try-harder.

#include "BenchSupport.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/maxicode/detector/BullseyeFinder.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_MaxiCodeQuickScan(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool busy = state.range(2) != 0;
    const auto frame = busy ? Bench::busyFrame(width, height) : Bench::syntheticFrame(width, height);
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(frame, width, height)));
    const Common::BitMatrix& matrix = *bitmap.BlackMatrix();
    for (auto _ : state) {
        auto candidates = Maxicode::Internal::BullseyeFinder::findQuick(matrix, 2);
        if (!candidates.empty()) {
            state.SkipWithError("a bull's-eye in a frame without one");
            break;
        }
        benchmark::DoNotOptimize(candidates);
    }
    state.SetLabel(busy ? "busy miss" : "smooth miss");
}
// Arguments: width, height, busy.
BENCHMARK(BM_MaxiCodeQuickScan)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_MaxiCodeDefaultHit(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bench::decodeFrame(state, Bench::placeOnFrame(Bench::loadGrey("maxicode/clean-frame-02.png"), width, height), true);
}
// Arguments: width, height, try-harder (off: the library default, every format).
BENCHMARK(BM_MaxiCodeDefaultHit)->Args({640, 480, 0})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);

static void BM_MaxiCodePerspective(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    Bench::decodeFrame(state, Bench::placeOnFrame(Bench::loadGrey("maxicode/perspective-05.png"), width, height), true,
                       {BarcodeFormat::MAXICODE});
}
BENCHMARK(BM_MaxiCodePerspective)->Args({640, 480, 1})->Unit(benchmark::kMillisecond);
