// One small image (180 x 180 grey QR Code) decoded the way the Python module does it: a new
// BarcodeReader per call, every symbol (DecodeMultiple) or the first (Decode). The Python
// benchmark (python/bench_threads.py) puts its per-call time next to these.

#include "BenchSupport.h"

#include "barvik/core/BarcodeReader.h"

#include <benchmark/benchmark.h>

using namespace Barvik;

static void BM_SmallImageFreshReader(benchmark::State& state)
{
    const ImageIO::Image image = Bench::loadGrey("qrcode/clean-01.png");
    const bool multi = state.range(0) != 0;
    for (auto _ : state) {
        BarcodeReader reader;
        bool found = false;
        if (multi)
            found = reader.DecodeMultiple(image.pixels, image.width, image.height, BitmapFormat::Gray8).has_value();
        else
            found = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8).has_value();
        if (!found) {
            state.SkipWithError("not decoded");
            break;
        }
    }
}
BENCHMARK(BM_SmallImageFreshReader)->ArgName("multi")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
