// Reed-Solomon decoding of version-40 QR blocks: 118 data + 30 parity codewords (40-L), and of the
// largest Aztec block: 32 full layers, 1664 words of 12 bits, 384 of them parity. Clean, with one
// error, with the most errors the block can correct, and (Aztec) beyond correction, which is what
// a misread symbol costs; and the parity of both.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Barvik::Common::ReedSolomon;

namespace {

struct BlockShape {
    const GenericGF& field;
    int dataCodewords;
    int ecCodewords;
};

BlockShape qrVersion40()
{
    return {GenericGF::QR_CODE_FIELD_256(), 118, 30};
}

BlockShape aztec32Layers()
{
    return {GenericGF::AZTEC_DATA_12(), 1280, 384};
}

std::vector<int> damagedBlock(const BlockShape& shape, int errors)
{
    std::mt19937 rng(40);
    std::uniform_int_distribution<int> symbol(0, shape.field.Size() - 1);
    std::vector<int> block(static_cast<size_t>(shape.dataCodewords + shape.ecCodewords));
    for (int i = 0; i < shape.dataCodewords; ++i)
        block[static_cast<size_t>(i)] = symbol(rng);
    ReedSolomonEncoder(shape.field).encode(block, shape.ecCodewords);
    // Spread the damage over data and parity (distinct positions while errors < size / 9).
    for (int i = 0; i < errors; ++i)
        block[static_cast<size_t>(i * 9 + 2) % block.size()] ^= 1 + symbol(rng) % (shape.field.Size() - 1);
    return block;
}

void decodeBlock(benchmark::State& state, const BlockShape& shape)
{
    const std::vector<int> damaged = damagedBlock(shape, static_cast<int>(state.range(0)));
    const ReedSolomonDecoder decoder(shape.field);
    std::vector<int> block;
    for (auto _ : state) {
        block = damaged;
        benchmark::DoNotOptimize(decoder.decode(block, shape.ecCodewords));
    }
}

void encodeBlock(benchmark::State& state)
{
    std::vector<int> block = damagedBlock(qrVersion40(), 0);
    ReedSolomonEncoder encoder(GenericGF::QR_CODE_FIELD_256());
    for (auto _ : state) {
        encoder.encode(block, qrVersion40().ecCodewords);
        benchmark::DoNotOptimize(block.data());
    }
}

// The Aztec writer makes a new encoder per symbol, so the generator is built every time.
void encodeAztecBlock(benchmark::State& state)
{
    const BlockShape shape = aztec32Layers();
    std::vector<int> block = damagedBlock(shape, 0);
    for (auto _ : state) {
        ReedSolomonEncoder(shape.field).encode(block, shape.ecCodewords);
        benchmark::DoNotOptimize(block.data());
    }
}

} // namespace

BENCHMARK_CAPTURE(decodeBlock, qr, qrVersion40())->Arg(0)->Arg(1)->Arg(15)->Name("ReedSolomon/DecodeVersion40Block");
BENCHMARK_CAPTURE(decodeBlock, aztec, aztec32Layers())
    ->Arg(0)
    ->Arg(1)
    ->Arg(192)
    ->Arg(200)
    ->Name("ReedSolomon/DecodeAztec32LayerBlock");
BENCHMARK(encodeBlock)->Name("ReedSolomon/EncodeVersion40Block");
BENCHMARK(encodeAztecBlock)->Name("ReedSolomon/EncodeAztec32LayerBlockFreshEncoder");
