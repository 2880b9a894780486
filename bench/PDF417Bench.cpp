// PDF417 reading: a photo-like symbol (noisy, JPEG) on 640x480 and 1920x1080 frames, the miss path
// on frames without a symbol (the row-by-row guard-pattern search, with and without try-harder),
// and encoding 100 and 1,000 characters. Each decode iteration binarizes a new bitmap, as a camera
// frame would be.

#include "BenchSupport.h"

#include "barvik/pdf417/PDF417Reader.h"
#include "barvik/pdf417/PDF417Writer.h"
#include "barvik/pdf417/encoder/Compaction.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

namespace {

void runDecode(benchmark::State& state, const std::vector<uint8_t>& greys, int width, int height, bool tryHarder,
               bool expectResult)
{
    PDF417::PDF417Reader reader;
    Bench::decodeWithReader(state, reader, greys, width, height, tryHarder, expectResult);
}

} // namespace

static void BM_PDF417DecodePhoto(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("pdf417/noisy-01.jpg"), width, height);
    runDecode(state, frame, width, height, state.range(2) != 0, true);
}
// On the large frame the background's texture gives chance guard-pattern matches that end the
// specified search; the try-harder search looks past them.
BENCHMARK(BM_PDF417DecodePhoto)->Args({640, 480, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_PDF417DecodeTurned(benchmark::State& state)
{
    // 35 degrees: read only by the try-harder search along the dominant edge directions.
    const auto frame = Bench::placeOnFrame(Bench::loadGrey("pdf417/rotated-04.png"), 640, 480);
    runDecode(state, frame, 640, 480, true, true);
}
BENCHMARK(BM_PDF417DecodeTurned)->Unit(benchmark::kMillisecond);

static void BM_PDF417Miss(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    runDecode(state, Bench::syntheticFrame(width, height), width, height, state.range(2) != 0, false);
}
BENCHMARK(BM_PDF417Miss)->Args({640, 480, 0})->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Unit(benchmark::kMillisecond);

static void BM_PDF417Encode(benchmark::State& state)
{
    std::string text;
    const std::string words = "Parcel 4711 to Dock B, 2026-12-14; ";
    while (text.size() < static_cast<size_t>(state.range(0)))
        text += words;
    text.resize(static_cast<size_t>(state.range(0)));
    const EncodeHints hints{{EncodeHintType::PDF417_DIMENSIONS, PDF417::Internal::Dimensions(1, 30, 3, 90)}};
    PDF417::PDF417Writer writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(text, BarcodeFormat::PDF_417, 0, 0, &hints));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PDF417Encode)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
