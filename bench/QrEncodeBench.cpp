// QR encoding at level M: a short URL-like text and a long paragraph, to the module matrix, to a
// scaled BitMatrix and to pixels.

#include "barvik/core/BarcodeWriter.h"
#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/QrCodeEncodingOptions.h"
#include "barvik/qrcode/encoder/Encoder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

using namespace Barvik;
using Barvik::QrCode::Internal::ErrorCorrectionLevel;

namespace {

// Mixed-case text with punctuation, so the whole of it goes into byte mode.
std::string sampleText(size_t length)
{
    // A fixed list of twelve words, drawn at random below.
    static constexpr std::string_view WORDS[] = {"the",  "quick", "Brown", "fox,", "jumps", "over",
                                                 "lazy", "dog.",  "Zebra", "QR",   "code:", "42"};
    // The fixed seed makes the text the same on every run and the same for all three benchmarks at
    // a given length.
    std::mt19937 random(7);
    // The 23-character prefix counts toward the length, so the 100-character sample has 77
    // characters of words; resize then cuts the last word wherever the length falls.
    std::string text = "https://example.com/?q=";
    while (text.size() < length) {
        text += WORDS[random() % std::size(WORDS)];
        text += ' ';
    }
    text.resize(length);
    return text;
}

// Encodes only to the module matrix, with no scaling or rendering.
void encodeSymbol(benchmark::State& state)
{
    const std::string text = sampleText(static_cast<size_t>(state.range(0)));
    int version = 0;
    for (auto _ : state) {
        const QrCode::Internal::QRCode code = QrCode::Internal::Encoder::encode(text, ErrorCorrectionLevel::M);
        // The version from the last iteration is reported as a counter, since the 100- and
        // 2000-character texts need very different symbol sizes.
        version = code.version()->VersionNumber();
        benchmark::DoNotOptimize(code.Matrix());
    }
    state.counters["version"] = version;
    // Bytes processed is the iterations times the text length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(encodeSymbol)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void writeBitMatrix(benchmark::State& state)
{
    const std::string text = sampleText(static_cast<size_t>(state.range(0)));
    QrCode::QrCodeEncodingOptions options;
    // Level M as in encodeSymbol, so the difference between the two runs is the scaling to 400 by
    // 400.
    options.setErrorCorrection(QrCode::ErrorCorrection::M);
    QrCode::QRCodeWriter writer;
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.encode(text, BarcodeFormat::QR_CODE, 400, 400, &options.Hints()));
}
BENCHMARK(writeBitMatrix)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

void writePixels(benchmark::State& state)
{
    const std::string text = sampleText(static_cast<size_t>(state.range(0)));
    // The options are made as a shared pointer because setOptions takes them that way; width and
    // height set here give the 400 by 400 pixel output.
    auto options = std::make_shared<QrCode::QrCodeEncodingOptions>();
    options->setErrorCorrection(QrCode::ErrorCorrection::M);
    options->setWidth(400);
    options->setHeight(400);
    BarcodeWriter writer;
    writer.setFormat(BarcodeFormat::QR_CODE);
    writer.setOptions(options);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.Write(text));
}
BENCHMARK(writePixels)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
