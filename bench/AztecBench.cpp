// Aztec reading and writing: a photo-like symbol (noisy, rotated, JPEG) on 640x480 and 1920x1080
// frames, the miss path on frames without a symbol, and encoding texts of 100 and 1,000
// characters. Each decode iteration binarizes a new bitmap, as a camera frame would be.

#include "BenchSupport.h"

#include "barvik/aztec/AztecReader.h"
#include "barvik/aztec/AztecWriter.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Barvik;

namespace {

void runDecode(benchmark::State& state, const std::vector<uint8_t>& greys, int width, int height, bool tryHarder,
               bool expectResult)
{
    Aztec::AztecReader reader;
    Bench::decodeWithReader(state, reader, greys, width, height, tryHarder, expectResult);
}

} // namespace

static void BM_AztecDecodePhoto(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("aztec/noisy-03.jpg"), width, height);
    runDecode(state, frame, width, height, state.range(2) != 0, true);
}
BENCHMARK(BM_AztecDecodePhoto)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_AztecMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    runDecode(state, Bench::syntheticFrame(width, height), width, height, state.range(2) != 0, false);
}
BENCHMARK(BM_AztecMiss)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_AztecEncode(benchmark::State& state)
{
    const std::string sentence = "Aztec Code 2026: tickets, boarding passes & more. ";
    std::string text;
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += sentence;
    text.resize(static_cast<size_t>(state.range(0)));
    Aztec::AztecWriter writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(text, BarcodeFormat::AZTEC, 0, 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AztecEncode)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
