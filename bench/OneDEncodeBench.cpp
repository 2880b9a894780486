// Encoding and rendering each one-dimensional format at 400 pixels wide and 100 high, with the
// human-readable line and without it (pure barcode), to show what the line costs.

#include "barvik/core/BarcodeWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>

using namespace Barvik;

namespace {

// Each entry's index is the benchmark argument, so DenseRange below yields one run per entry;
// adding an entry adds a run and shifts nothing before it.
const std::pair<BarcodeFormat, const char*> SAMPLES[] = {
    {BarcodeFormat::EAN_8, "9638507"},
    {BarcodeFormat::EAN_13, "590123412345"},
    {BarcodeFormat::UPC_A, "03600029145"},
    {BarcodeFormat::CODE_39, "BARVIK-39 TEST"},
    {BarcodeFormat::CODE_128, "Barvik 128: 0123456789"},
    {BarcodeFormat::ITF, "15400141288763"},
    {BarcodeFormat::CODABAR, "A40156-1234B"},
    {BarcodeFormat::MSI, "1234567"},
    {BarcodeFormat::PLESSEY, "01234ABCD"},
};

void encodeAndRender(benchmark::State& state, bool pure)
{
    // state.range(0) indexes SAMPLES without a bounds check, relying on DenseRange staying within
    // 0 to size - 1.
    const auto& [format, contents] = SAMPLES[state.range(0)];
    state.SetLabel(std::string(toString(format)));
    BarcodeWriter writer;
    writer.setFormat(format);
    writer.Options()->setWidth(400);
    writer.Options()->setHeight(100);
    // With pure set to true the human-readable line is left out, so comparing the two runs per
    // format shows its cost.
    writer.Options()->setPureBarcode(pure);
    // The writer is set up once before the loop, so only Write and the rendering are timed.
    for (auto _ : state) {
        const Rendering::PixelData pixels = writer.Write(contents);
        benchmark::DoNotOptimize(pixels.Pixel().data());
    }
}

} // namespace

// The captured false is passed as pure, so these runs draw the text line.
BENCHMARK_CAPTURE(encodeAndRender, withText, false)
    ->DenseRange(0, static_cast<int>(std::size(SAMPLES)) - 1)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(encodeAndRender, pure, true)
    ->DenseRange(0, static_cast<int>(std::size(SAMPLES)) - 1)
    ->Unit(benchmark::kMicrosecond);
