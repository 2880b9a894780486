// Whole-frame decoding through the public entry at 1080p (and 640x480 by default), on a smooth and a
// busy background, with a QR Code or an EAN-13 on it (hit) or nothing (miss): the library default
// and the thorough mode (try-harder, inverted, every symbol), as the tool runs it. Plus the peak heap in use while an 8K
// frame is decoded by default, against the frame's own size.

#include "AllocationCounter.h"
#include "BenchSupport.h"

#include "barvik/core/BarcodeReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace Barvik;

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;
constexpr int VGA_WIDTH = 640;
constexpr int VGA_HEIGHT = 480;

enum Background { Smooth, Busy };
enum Symbol { None, QrCode, Ean13 };

std::vector<uint8_t> frameOf(Background background, Symbol symbol, int width = WIDTH, int height = HEIGHT)
{
    auto frame = background == Busy ? Bench::busyFrame(width, height) : Bench::syntheticFrame(width, height);
    if (symbol == QrCode)
        Bench::placeOn(frame, width, height, Bench::loadGrey("qrcode/clean-04.png"));
    else if (symbol == Ean13)
        Bench::placeOn(frame, width, height, Bench::loadGrey("ean13/plain_clean.png"));
    return frame;
}

std::string nameOf(Background background, Symbol symbol)
{
    return std::string(background == Busy ? "busy" : "smooth") + (symbol == None ? " miss" : symbol == QrCode ? " qr" : " ean13");
}

void label(benchmark::State& state, Background background, Symbol symbol, const std::string& size = "")
{
    state.SetLabel(nameOf(background, symbol) + size);
}

// With BARVIK_FRAME_DIR set, each case also writes its frame there as a PGM, so other readers
// (zbarimg, the tool) can be timed on the same pixels.
void saveFrame(const std::vector<uint8_t>& frame, Background background, Symbol symbol, int width = WIDTH,
               int height = HEIGHT)
{
    const char* dir = std::getenv("BARVIK_FRAME_DIR");
    if (dir == nullptr)
        return;
    std::string name = nameOf(background, symbol) + (width == WIDTH ? "" : " " + std::to_string(width));
    std::replace(name.begin(), name.end(), ' ', '_');
    std::ofstream out(std::string(dir) + "/" + name + ".pgm", std::ios::binary);
    out << "P5\n" << width << ' ' << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
}

} // namespace

static void BM_FrameDefault(benchmark::State& state)
{
    const auto background = static_cast<Background>(state.range(0));
    const auto symbol = static_cast<Symbol>(state.range(1));
    const int width = state.range(2) != 0 ? VGA_WIDTH : WIDTH;
    const int height = state.range(2) != 0 ? VGA_HEIGHT : HEIGHT;
    const auto frame = frameOf(background, symbol, width, height);
    saveFrame(frame, background, symbol, width, height);
    BarcodeReader reader;
    for (auto _ : state) {
        auto result = reader.Decode(frame, width, height, BitmapFormat::Gray8);
        if (result.has_value() != (symbol != None)) {
            state.SkipWithError("unexpected outcome");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    label(state, background, symbol, state.range(2) != 0 ? " 640x480" : "");
}
// range(2) = 1: a 640x480 frame instead of 1080p. The default path does not find this QR Code on
// the smooth frame (its regular finder scan misses the symbol among the noise there), so that pair
// is left out here.
BENCHMARK(BM_FrameDefault)
    ->Args({Smooth, None, 0})
    ->Args({Smooth, Ean13, 0})
    ->Args({Busy, None, 0})
    ->Args({Busy, QrCode, 0})
    ->Args({Busy, Ean13, 0})
    ->Args({Smooth, None, 1})
    ->Args({Smooth, Ean13, 1})
    ->Args({Busy, None, 1})
    ->Args({Busy, QrCode, 1})
    ->Args({Busy, Ean13, 1})
    ->Unit(benchmark::kMillisecond);

static void BM_FrameThorough(benchmark::State& state)
{
    const auto background = static_cast<Background>(state.range(0));
    const auto symbol = static_cast<Symbol>(state.range(1));
    const auto frame = frameOf(background, symbol);
    saveFrame(frame, background, symbol);
    for (auto _ : state) {
        // A fresh reader per frame, as the tool makes one per file.
        BarcodeReader reader;
        reader.setTryHarder(true);
        reader.setTryInverted(true);
        auto results = reader.DecodeMultiple(frame, WIDTH, HEIGHT, BitmapFormat::Gray8);
        if (results.has_value() != (symbol != None)) {
            state.SkipWithError("unexpected outcome");
            break;
        }
        benchmark::DoNotOptimize(results);
    }
    label(state, background, symbol);
}
BENCHMARK(BM_FrameThorough)
    ->ArgsProduct({{Smooth, Busy}, {None, QrCode, Ean13}})
    ->Unit(benchmark::kMillisecond);

// peak_per_frame: the most heap in use at once during the decode, over the frame's bytes (the
// caller's frame itself is not counted: it is read in place).
static void BM_PeakMemory8K(benchmark::State& state)
{
    constexpr int width = 7680;
    constexpr int height = 4320;
    const auto frame = Bench::syntheticFrame(width, height);
    BarcodeReader reader;
    size_t peak = 0;
    for (auto _ : state) {
        const size_t before = Bench::AllocationCounter::resetPeak();
        auto result = reader.Decode(frame, width, height, BitmapFormat::Gray8);
        peak = std::max(peak, Bench::AllocationCounter::peak() - before);
        benchmark::DoNotOptimize(result);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_frame"] = static_cast<double>(peak) / static_cast<double>(frame.size());
}
BENCHMARK(BM_PeakMemory8K)->Unit(benchmark::kMillisecond)->Iterations(3);
