// PDF417 error correction over GF(929): the largest block (928 codewords, level 8 with 512 of them
// for error correction) and a typical one (level 5: 64 of 300), clean, with one error, with as
// many errors as the level corrects, and beyond it, which is what a misread symbol costs.

#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Barvik::PDF417::Internal;

namespace {

std::vector<int> damagedBlock(int length, int level, int errors)
{
    std::mt19937 rng(417);
    const int ecCodewords = 2 << level;
    std::vector<int> block(static_cast<size_t>(length - ecCodewords));
    for (int& codeword : block)
        codeword = static_cast<int>(rng() % 900);
    const std::vector<int> ec = PDF417ErrorCorrection::generateErrorCorrection(block, level);
    block.insert(block.end(), ec.begin(), ec.end());
    // Distinct positions spread over data and error correction (errors < length / 3).
    for (int i = 0; i < errors; ++i) {
        int& codeword = block[static_cast<size_t>(i * 3 + 1) % block.size()];
        codeword = static_cast<int>((static_cast<unsigned>(codeword) + 1 + rng() % 928) % 929);
    }
    return block;
}

void decodeBlock(benchmark::State& state, int length, int level)
{
    const std::vector<int> damaged = damagedBlock(length, level, static_cast<int>(state.range(0)));
    const EC::ErrorCorrection corrector;
    std::vector<int> block;
    for (auto _ : state) {
        block = damaged;
        int corrected = 0;
        benchmark::DoNotOptimize(corrector.decode(block, 2 << level, {}, corrected));
    }
}

} // namespace

BENCHMARK_CAPTURE(decodeBlock, level8, 928, 8)
    ->Arg(0)
    ->Arg(1)
    ->Arg(256)
    ->Arg(300)
    ->Name("PDF417ErrorCorrection/Decode928Level8")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeBlock, level5, 300, 5)
    ->Arg(0)
    ->Arg(1)
    ->Arg(32)
    ->Arg(40)
    ->Name("PDF417ErrorCorrection/Decode300Level5")
    ->Unit(benchmark::kMicrosecond);
