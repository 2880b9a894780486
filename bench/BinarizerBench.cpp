// Binarizer throughput on grey frames of common camera sizes.

#include "BenchSupport.h"

#include "barvik/common/BlockThreshold.h"
#include "barvik/common/GlobalHistogramBinarizer.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/LocalThreshold.h"
#include "barvik/common/RGBLuminanceSource.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

// A new binarizer each iteration times both its construction and the black matrix it computes; the
// source is shared.
static void BM_HybridBinarizer(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto source = Common::RGBLuminanceSource::fromLuminances(Bench::syntheticFrame(width, height), width, height);
    for (auto _ : state) {
        Common::HybridBinarizer binarizer(source);
        benchmark::DoNotOptimize(binarizer.BlackMatrix());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_HybridBinarizer)->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);

// The block thresholding alone, vectorised (range(2) = 1) against the portable reference.
static void BM_BlockThreshold(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // Both implementations threshold the same seeded frame, so each 0/1 pair of arguments compares
    // them directly.
    const auto implementation =
        state.range(2) != 0 ? Common::BlockThreshold::Implementation::Vector : Common::BlockThreshold::Implementation::Portable;
    const auto frame = Bench::syntheticFrame(width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(Common::BlockThreshold::binarize(frame, width, height, implementation));
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_BlockThreshold)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 0})
    ->Args({3840, 2160, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_GlobalHistogramRows(benchmark::State& state)
{
    const int width = 1920;
    const int height = 1080;
    const auto source = Common::RGBLuminanceSource::fromLuminances(Bench::syntheticFrame(width, height), width, height);
    // One binarizer and one row buffer serve every iteration, so only getBlackRow is timed.
    Common::GlobalHistogramBinarizer binarizer(source);
    Common::BitArray row(width);
    int y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(binarizer.getBlackRow(y, row));
        // The stride 37 shares no factor with 1080, so y visits all rows before repeating: after
        // 29 steps y is 1073, then 1110 % 1080 = 30.
        y = (y + 37) % height;
    }
    // Items here are rows, not pixels, unlike the other binarizer benchmarks.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GlobalHistogramRows)->Unit(benchmark::kMicrosecond);

// The per-pixel local threshold of second attempts (range(2) = 1: on the twice-as-fine grid).
static void BM_LocalThreshold(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const bool enlarged = state.range(2) != 0;
    const auto source = Common::RGBLuminanceSource::fromLuminances(Bench::syntheticFrame(width, height), width, height);
    for (auto _ : state)
        benchmark::DoNotOptimize(enlarged ? Common::thresholdLocallyEnlarged(*source, 12) : Common::thresholdLocally(*source, 12));
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_LocalThreshold)->Args({640, 480, 0})->Args({640, 480, 1})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);

// The global threshold's whole matrix, the fallback of the 2D readers.
static void BM_GlobalHistogramMatrix(benchmark::State& state)
{
    const int width = 1920;
    const int height = 1080;
    const auto source = Common::RGBLuminanceSource::fromLuminances(Bench::syntheticFrame(width, height), width, height);
    for (auto _ : state) {
        // A fresh binarizer per iteration, unlike BM_GlobalHistogramRows, so the whole matrix is
        // recomputed each time.
        Common::GlobalHistogramBinarizer binarizer(source);
        benchmark::DoNotOptimize(binarizer.BlackMatrix());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(BM_GlobalHistogramMatrix)->Unit(benchmark::kMillisecond);
