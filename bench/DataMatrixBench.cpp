// Data Matrix: reading a rotated symbol on 640x480 and 1920x1080 frames, the miss path on frames
// without a symbol, and encoding 100 and 1,000 characters. Each decode binarizes a new bitmap, as
// a camera frame would be.

#include "BenchSupport.h"

#include "barvik/datamatrix/DataMatrixReader.h"
#include "barvik/datamatrix/DataMatrixWriter.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Barvik;

namespace {

// One reader serves every iteration of a run, while decodeWithReader binarizes anew each time.
void runDecode(benchmark::State& state, const std::vector<uint8_t>& greys, int width, int height, bool tryHarder,
               bool expectResult)
{
    Datamatrix::DataMatrixReader reader;
    Bench::decodeWithReader(state, reader, greys, width, height, tryHarder, expectResult);
}

} // namespace

static void BM_DataMatrixDecodePhoto(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The sample is centred on the seeded synthetic frame and cropped if it is larger.
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("datamatrix/rotated-01.png"), width, height);
    runDecode(state, frame, width, height, state.range(2) != 0, true);
}
BENCHMARK(BM_DataMatrixDecodePhoto)->Args({640, 480, 0})->Args({1920, 1080, 0})->Unit(benchmark::kMillisecond);

static void BM_DataMatrixMiss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    // The default-seed frame has no symbol, so any result stops the run with an error.
    runDecode(state, Bench::syntheticFrame(width, height), width, height, state.range(2) != 0, false);
}
BENCHMARK(BM_DataMatrixMiss)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_DataMatrixEncode(benchmark::State& state)
{
    std::string text;
    // The 38-character phrase repeats until the length is reached, then is cut: 100 takes three
    // copies (114) cut to 100, 1000 takes 27 (1026) cut to 1000.
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += "Lot 4711, qty 20: BOLTS M8x40 shipped ";
    text.resize(static_cast<size_t>(state.range(0)));
    Datamatrix::DataMatrixWriter writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(text, BarcodeFormat::DATA_MATRIX, 0, 0));
    // The text is ASCII, one byte per character, so bytes processed equals characters encoded.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DataMatrixEncode)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
