// Reed-Solomon decoding of version-40 QR blocks: 118 data + 30 parity codewords (40-L), clean and
// with the most errors the block can correct.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Barvik::Common::ReedSolomon;

namespace {

constexpr int DATA_CODEWORDS = 118;
constexpr int EC_CODEWORDS = 30;

std::vector<int> version40Block(int errors)
{
    std::mt19937 rng(40);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<int> block(DATA_CODEWORDS + EC_CODEWORDS);
    for (int i = 0; i < DATA_CODEWORDS; ++i)
        block[static_cast<size_t>(i)] = byte(rng);
    ReedSolomonEncoder(GenericGF::QR_CODE_FIELD_256()).encode(block, EC_CODEWORDS);
    // Spread the damage over data and parity.
    for (int i = 0; i < errors; ++i)
        block[static_cast<size_t>(i * 9 + 2) % block.size()] ^= 1 + byte(rng) % 255;
    return block;
}

void decodeBlock(benchmark::State& state)
{
    const std::vector<int> damaged = version40Block(static_cast<int>(state.range(0)));
    const ReedSolomonDecoder decoder(GenericGF::QR_CODE_FIELD_256());
    std::vector<int> block;
    for (auto _ : state) {
        block = damaged;
        benchmark::DoNotOptimize(decoder.decode(block, EC_CODEWORDS));
    }
}

void encodeBlock(benchmark::State& state)
{
    std::vector<int> block = version40Block(0);
    ReedSolomonEncoder encoder(GenericGF::QR_CODE_FIELD_256());
    for (auto _ : state) {
        encoder.encode(block, EC_CODEWORDS);
        benchmark::DoNotOptimize(block.data());
    }
}

} // namespace

BENCHMARK(decodeBlock)->Arg(0)->Arg(1)->Arg(15)->Name("ReedSolomon/DecodeVersion40Block");
BENCHMARK(encodeBlock)->Name("ReedSolomon/EncodeVersion40Block");
