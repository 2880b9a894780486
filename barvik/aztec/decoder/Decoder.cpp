/*
 * Reads a sampled symbol in three stages, each of which stops the decode with nullopt: extractBits
 * walks the data modules in spiral order into a bit array, correctBits splits it into code words,
 * repairs them with Reed-Solomon and strips stuffed bits from the data words, and highLevelDecode
 * turns those bits into text.
 */
#include "barvik/aztec/decoder/Decoder.h"

#include "barvik/aztec/SymbolGeometry.h"
#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <algorithm>
#include <vector>

namespace Barvik::Aztec::Internal {
std::optional<Common::BitArray> Decoder::extractBits(const Common::BitMatrix& matrix, bool compact, int layers)
{
    // The layer count comes from the mode message and must be checked before it sizes anything.
    if (layers < 1 || layers > (compact ? MAX_LAYERS_COMPACT : MAX_LAYERS_FULL))
        return std::nullopt;
    // The outermost mapped module must lie inside the sampled matrix.
    const int size = matrixSize(compact, layers);
    if (matrix.Width() < size || matrix.Height() < size)
        return std::nullopt;

    // Modules left unset stay zero bits.
    Common::BitArray rawbits(totalBitsInLayers(compact, layers));
    forEachDataModule(compact, layers, [&](int index, int x, int y) {
        if (matrix.get(x, y))
            rawbits.set(index);
    });
    return rawbits;
}

std::optional<Common::BitArray> Decoder::correctBits(const Common::BitArray& rawbits, int layers,
                                                     int numDataCodewords)
{
    const int codewordSize = wordSize(layers);
    // Example: one compact layer holds 104 bits in 6-bit words, so 17 words after 104 % 6 = 2
    // skipped bits.
    const int numCodewords = rawbits.Size() / codewordSize;
    if (numDataCodewords < 1 || numDataCodewords > numCodewords)
        return std::nullopt;
    // The leading bits that fill no whole word are skipped.
    int offset = rawbits.Size() % codewordSize;

    std::vector<int> dataWords(static_cast<size_t>(numCodewords));
    for (int& word : dataWords) {
        word = readCode(rawbits, offset, codewordSize);
        offset += codewordSize;
    }
    const Common::ReedSolomon::ReedSolomonDecoder rsDecoder(*fieldForWordSize(codewordSize));
    // Words past the data words are the check words; the decoder corrects dataWords in place.
    if (!rsDecoder.decode(dataWords, numCodewords - numDataCodewords))
        return std::nullopt;

    // A word of wordSize - 1 equal leading bits followed by the opposite bit carries only the
    // leading bits; words of all zeros or all ones never occur.
    const int mask = (1 << codewordSize) - 1;
    Common::BitArray corrected;
    // Only the data words are kept; the check words end here.
    for (int i = 0; i < numDataCodewords; ++i) {
        const int word = dataWords[static_cast<size_t>(i)];
        if (word == 0 || word == mask)
            return std::nullopt;
        if (word == 1 || word == mask - 1)
            corrected.appendBits(word == 1 ? 0u : static_cast<uint32_t>(mask >> 1), codewordSize - 1);
        else
            corrected.appendBits(static_cast<uint32_t>(word), codewordSize);
    }
    return corrected;
}

std::optional<Common::DecoderResult> Decoder::decode(const AztecDetectorResult& detectorResult) const
{
    const std::optional<Common::BitArray> rawbits =
        extractBits(detectorResult.Bits(), detectorResult.Compact(), detectorResult.NbLayers());
    if (!rawbits)
        return std::nullopt;
    const std::optional<Common::BitArray> corrected =
        correctBits(*rawbits, detectorResult.NbLayers(), detectorResult.NbDatablocks());
    if (!corrected)
        return std::nullopt;
    std::optional<std::string> text = highLevelDecode(*corrected);
    if (!text)
        return std::nullopt;
    // Only the text is filled in.
    return Common::DecoderResult(std::nullopt, std::move(text), std::nullopt, std::nullopt);
}

} // namespace Barvik::Aztec::Internal
