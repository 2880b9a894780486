/*
 * Maps eight measured element widths to a valid codeword bit pattern. getDecodedValue first
 * resamples the widths at the 17 module centres and packs the samples into a pattern. If
 * PDF417Common::getCodeword accepts it, that pattern is returned. Otherwise the raw widths, as
 * ratios of their sum, are compared with every entry of a table built once from SYMBOL_TABLE, and
 * the entry with the smallest squared error wins.
 */
#include "barvik/pdf417/decoder/PDF417CodewordDecoder.h"

#include "barvik/common/LeafLoop.h"
#include "barvik/pdf417/PDF417Common.h"

#include <limits>

namespace Barvik::PDF417::Internal::PDF417CodewordDecoder {

namespace {

using Ratios = std::array<std::array<float, PDF417Common::BARS_IN_MODULE>, 2787>;

// For every codeword pattern, each element's width divided by 17, first bar first.
const Ratios& ratiosTable()
{
    // Each pattern is read from its lowest bit by measuring runs of equal bits, so the last
    // element is found first and stored from index 7 down.
    static const Ratios table = [] {
        Ratios ratios{};
        for (size_t i = 0; i < PDF417Common::SYMBOL_TABLE.size(); ++i) {
            int currentSymbol = PDF417Common::SYMBOL_TABLE[i];
            int currentBit = currentSymbol & 0x1;
            for (int j = 0; j < PDF417Common::BARS_IN_MODULE; ++j) {
                float size = 0.0f;
                while ((currentSymbol & 0x1) == currentBit) {
                    size += 1.0f;
                    currentSymbol >>= 1;
                }
                currentBit = currentSymbol & 0x1;
                ratios[i][static_cast<size_t>(PDF417Common::BARS_IN_MODULE - j - 1)] =
                    size / static_cast<float>(PDF417Common::MODULES_IN_CODEWORD);
            }
        }
        return ratios;
    }();
    return table;
}

// Module counts from sampling the widths at the 17 module centres.
BARVIK_LEAF_LOOP
std::array<int, 8> sampleBitCounts(const std::array<int, 8>& moduleBitCount)
{
    const auto bitCountSum = static_cast<float>(PDF417Common::getBitCountSum(moduleBitCount));
    std::array<int, 8> result{};
    size_t bitCountIndex = 0;
    int sumPreviousBits = 0;
    for (int i = 0; i < PDF417Common::MODULES_IN_CODEWORD; ++i) {
        // Sample i sits in the middle of module i; with widths summing to 34 pixels, samples fall
        // at 1, 3, 5, ... 33.
        const float sampleIndex = bitCountSum / (2 * PDF417Common::MODULES_IN_CODEWORD) +
                                  static_cast<float>(i) * bitCountSum / PDF417Common::MODULES_IN_CODEWORD;
        // At most one element is passed per sample and the index stops at 7, so the counts always
        // sum to 17 and element 7 takes every remaining sample.
        if (bitCountIndex + 1 < result.size() &&
            static_cast<float>(sumPreviousBits + moduleBitCount[bitCountIndex]) <= sampleIndex) {
            sumPreviousBits += moduleBitCount[bitCountIndex];
            ++bitCountIndex;
        }
        ++result[bitCountIndex];
    }
    return result;
}

// Rebuilds a bit pattern from element widths: even indexes are bars and emit 1s, odd ones emit 0s,
// and the first element goes into the highest bits. For example, {2, 1, ...} begins 110.
BARVIK_LEAF_LOOP
int getBitValue(const std::array<int, 8>& moduleBitCount)
{
    int result = 0;
    for (size_t i = 0; i < moduleBitCount.size(); ++i)
        for (int bit = 0; bit < moduleBitCount[i]; ++bit)
            result = (result << 1) | (i % 2 == 0 ? 1 : 0);
    return result;
}

int getDecodedCodewordValue(const std::array<int, 8>& moduleBitCount)
{
    const int decodedValue = getBitValue(moduleBitCount);
    // -1 marks a sampled pattern that is not a codeword, which sends getDecodedValue to the
    // nearest-match search.
    return PDF417Common::getCodeword(decodedValue) == PDF417Common::INVALID_CODEWORD ? -1 : decodedValue;
}

// An arithmetic kernel as far as fuzzing goes: the nearest of 2787 patterns, whose loop compares
// steer nothing, yet traced they took a fuzzer's every other cycle on noisy images.
BARVIK_LEAF_LOOP int getClosestDecodedValue(const std::array<int, 8>& moduleBitCount)
{
    const int bitCountSum = PDF417Common::getBitCountSum(moduleBitCount);
    // All-zero widths would divide by zero in the ratios below.
    if (bitCountSum <= 0)
        return -1;
    std::array<float, 8> bitCountRatios{};
    for (size_t i = 0; i < bitCountRatios.size(); ++i)
        bitCountRatios[i] = static_cast<float>(moduleBitCount[i]) / static_cast<float>(bitCountSum);
    float bestMatchError = std::numeric_limits<float>::max();
    int bestMatch = -1;
    const Ratios& ratios = ratiosTable();
    for (size_t j = 0; j < ratios.size(); ++j) {
        float error = 0.0f;
        for (size_t k = 0; k < bitCountRatios.size(); ++k) {
            const float diff = ratios[j][k] - bitCountRatios[k];
            error += diff * diff;
            // Each term is non-negative, so once the partial sum reaches the best error this
            // pattern cannot win; on ties the earlier pattern stays.
            if (error >= bestMatchError)
                break;
        }
        if (error < bestMatchError) {
            bestMatchError = error;
            bestMatch = PDF417Common::SYMBOL_TABLE[j];
        }
    }
    return bestMatch;
}

} // namespace

int getDecodedValue(const std::array<int, 8>& moduleBitCount)
{
    const int decodedValue = getDecodedCodewordValue(sampleBitCounts(moduleBitCount));
    if (decodedValue != -1)
        return decodedValue;
    // The fallback compares the raw pixel widths, not the sampled counts.
    return getClosestDecodedValue(moduleBitCount);
}

} // namespace Barvik::PDF417::Internal::PDF417CodewordDecoder
