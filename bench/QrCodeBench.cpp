// QR Code reading: a photo-like symbol (noisy, rotated, JPEG) on 640x480 and 1920x1080 frames, a
// faint one, and the miss path on frames without a symbol (with and without try-harder). Each
// iteration binarizes a new bitmap, as a camera frame would be.

#include "BenchSupport.h"

#include "barvik/qrcode/QRCodeReader.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Barvik;

namespace {

void runDecode(benchmark::State& state, const std::vector<uint8_t>& greys, int width, int height, bool tryHarder,
               bool expectResult)
{
    QrCode::QRCodeReader reader;
    Bench::decodeWithReader(state, reader, greys, width, height, tryHarder, expectResult);
}

} // namespace

static void BM_QrDecodePhoto(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("qrcode/noisy-03.jpg"), width, height);
    runDecode(state, frame, width, height, state.range(2) != 0, true);
}
// On the large frame the symbol is small against the background noise: the regular scan's row
// skipping can jump over a finder pattern there, so it is read with try-harder.
BENCHMARK(BM_QrDecodePhoto)->Args({640, 480, 0})->Args({640, 480, 1})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_QrMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    runDecode(state, Bench::syntheticFrame(width, height), width, height, state.range(2) != 0, false);
}
BENCHMARK(BM_QrMiss)
    ->Args({640, 480, 0})
    ->Args({640, 480, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMillisecond);

// A faint symbol under a lighting ramp (30 grey levels), which only try-harder's local-threshold
// pass reads: the cost of a hit on that last pass.
static void BM_QrDecodeFaint(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("qrcode/faint-02.png"), width, height);
    runDecode(state, frame, width, height, true, true);
}
BENCHMARK(BM_QrDecodeFaint)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
