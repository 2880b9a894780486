/*
 * Turns a bit stream into a finished Aztec symbol. encodeBits picks a symbol (the caller's layer
 * count, or the smallest that fits), stuffs the bits into words with stuffBits, appends
 * Reed-Solomon check words with generateCheckWords, and builds the mode message with the same
 * routine over 4-bit words. It then lays the message bits onto the data modules and draws the mode
 * message, bull's-eye and, for full-range symbols, the reference grid. Every size check throws
 * rather than returning an error.
 */
#include "barvik/aztec/encoder/Encoder.h"

#include "barvik/aztec/SymbolGeometry.h"
#include "barvik/aztec/encoder/HighLevelEncoder.h"
#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"
#include "barvik/core/Exceptions.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace Barvik::Aztec::Internal {
namespace {

using Common::BitArray;
using Common::BitMatrix;

// Words of wordSize bits, most significant first, into an array of totalWords (the rest 0).
std::vector<int> bitsToWords(const BitArray& stuffedBits, int wordSize, int totalWords)
{
    // Words past the n filled from the bits stay 0; they are the slots the Reed-Solomon encoder
    // overwrites with check words.
    std::vector<int> message(static_cast<size_t>(totalWords));
    const int n = stuffedBits.Size() / wordSize;
    for (int i = 0; i < n; ++i) {
        int value = 0;
        for (int j = 0; j < wordSize; ++j)
            value |= stuffedBits.get(i * wordSize + j) ? (1 << (wordSize - j - 1)) : 0;
        message[static_cast<size_t>(i)] = value;
    }
    return message;
}

// The symbol picked for the data, with the bits already stuffed for its word size so the stuffed
// length can be checked against its capacity.
struct SymbolChoice {
    bool compact = false;
    int layers = 0;
    int wordSize = 0;
    int totalBitsInLayer = 0;
    BitArray stuffedBits;
};

SymbolChoice chooseUserSymbol(const BitArray& bits, int64_t eccBits, int userSpecifiedLayers)
{
    // A negative count asks for a compact symbol with that many layers and a positive one for a
    // full-range symbol; 0 never reaches here.
    if (userSpecifiedLayers < -MAX_LAYERS_COMPACT || userSpecifiedLayers > MAX_LAYERS_FULL)
        throw ArgumentException("Illegal value " + std::to_string(userSpecifiedLayers) + " for layers");
    SymbolChoice choice;
    choice.compact = userSpecifiedLayers < 0;
    choice.layers = std::abs(userSpecifiedLayers);
    choice.totalBitsInLayer = totalBitsInLayers(choice.compact, choice.layers);
    choice.wordSize = wordSize(choice.layers);
    // Only whole words fit, so the bits left over by a partial word at the end of the layers are
    // dropped from the capacity.
    const int usableBitsInLayers = choice.totalBitsInLayer - choice.totalBitsInLayer % choice.wordSize;
    choice.stuffedBits = Encoder::stuffBits(bits, choice.wordSize);
    if (choice.stuffedBits.Size() + eccBits > usableBitsInLayers)
        throw ArgumentException("Data to large for user specified layer");
    // The compact mode message stores the word count minus one in 6 bits, so a compact symbol
    // holds at most 64 data words.
    if (choice.compact && choice.stuffedBits.Size() > choice.wordSize * 64)
        throw ArgumentException("Data to large for user specified layer");
    return choice;
}

SymbolChoice chooseSmallestSymbol(const BitArray& bits, int64_t eccBits)
{
    const int64_t totalSizeBits = bits.Size() + eccBits;
    SymbolChoice choice;
    // Compact 1-4 layers, then full-range 4-32.
    for (int i = 0;; ++i) {
        if (i > MAX_LAYERS_FULL)
            throw ArgumentException("Data too large for an Aztec code");
        choice.compact = i <= 3;
        choice.layers = choice.compact ? i + 1 : i;
        choice.totalBitsInLayer = totalBitsInLayers(choice.compact, choice.layers);
        // The unstuffed size is a lower bound on the stuffed size, so symbols too small for it are
        // skipped before stuffing.
        if (totalSizeBits > choice.totalBitsInLayer)
            continue;
        // wordSize starts at 0, so the first candidate always stuffs; later ones stuff again only
        // when the word size changes.
        if (choice.wordSize != wordSize(choice.layers)) {
            choice.wordSize = wordSize(choice.layers);
            choice.stuffedBits = Encoder::stuffBits(bits, choice.wordSize);
        }
        const int usableBitsInLayers = choice.totalBitsInLayer - choice.totalBitsInLayer % choice.wordSize;
        if (choice.compact && choice.stuffedBits.Size() > choice.wordSize * 64)
            continue; // the compact mode message counts at most 64 data words
        if (choice.stuffedBits.Size() + eccBits <= usableBitsInLayers)
            return choice;
    }
}

} // namespace

int Encoder::TotalBitsInLayer(int layers, bool compact) { return totalBitsInLayers(compact, layers); }

AztecCode Encoder::encode(std::span<const uint8_t> data)
{
    return encode(data, DEFAULT_EC_PERCENT, DEFAULT_AZTEC_LAYERS);
}

AztecCode Encoder::encode(std::span<const uint8_t> data, int minECCPercent, int userSpecifiedLayers)
{
    return encodeBits(HighLevelEncoder(data).encode(), minECCPercent, userSpecifiedLayers);
}

AztecCode Encoder::encodeBits(const BitArray& bits, int minECCPercent, int userSpecifiedLayers)
{
    if (minECCPercent < 0)
        throw ArgumentException("The error correction percentage must not be negative");
    // 64 bits: a large percentage must make the data too large, not wrap around.
    const int64_t eccBits = int64_t{bits.Size()} * minECCPercent / 100 + 11;
    SymbolChoice choice = userSpecifiedLayers != 0 ? chooseUserSymbol(bits, eccBits, userSpecifiedLayers)
                                                   : chooseSmallestSymbol(bits, eccBits);
    const bool compact = choice.compact;
    const int layers = choice.layers;

    // Padded to exactly totalBitsInLayer bits, so every index the module walk hands out has a bit.
    const BitArray messageBits = generateCheckWords(choice.stuffedBits, choice.totalBitsInLayer, choice.wordSize);
    const int messageSizeInWords = choice.stuffedBits.Size() / choice.wordSize;
    const BitArray modeMessage = generateModeMessage(compact, layers, messageSizeInWords);

    const int size = matrixSize(compact, layers);
    BitMatrix matrix(size);
    forEachDataModule(compact, layers, [&](int index, int x, int y) {
        if (messageBits.get(index))
            matrix.set(x, y);
    });
    drawModeMessage(matrix, compact, size, modeMessage);

    const int center = size / 2;
    if (compact) {
        drawBullsEye(matrix, center, 5);
    } else {
        drawBullsEye(matrix, center, 7);
        // The reference grid: every 16th line out from the centre, dotted.
        for (int i = 0, j = 0; i < baseMatrixSize(false, layers) / 2 - 1; i += 15, j += 16) {
            // k keeps the parity of the centre, so dots fall at even offsets from it; on the
            // centre lines those are modules of dark bull's-eye rings, which the grid therefore
            // leaves unchanged.
            for (int k = center & 1; k < size; k += 2) {
                matrix.set(center - j, k);
                matrix.set(center + j, k);
                matrix.set(k, center - j);
                matrix.set(k, center + j);
            }
        }
    }

    AztecCode code;
    code.setCompact(compact);
    code.setSize(size);
    code.setLayers(layers);
    code.setCodeWords(messageSizeInWords);
    code.setMatrix(std::move(matrix));
    return code;
}

BitArray Encoder::stuffBits(const BitArray& bits, int wordSize)
{
    BitArray out;
    const int n = bits.Size();
    // All bits of a word except the lowest.
    const int mask = (1 << wordSize) - 2;
    for (int i = 0; i < n; i += wordSize) {
        int word = 0;
        for (int j = 0; j < wordSize; ++j) {
            // Bits past the end read as 1, padding the last word with ones.
            if (i + j >= n || bits.get(i + j))
                word |= 1 << (wordSize - 1 - j);
        }
        // When the top wordSize-1 bits are all equal, the lowest bit is emitted as their opposite
        // and --i makes the next word start at the bit that would have been the lowest. With
        // wordSize 6, input 111111 becomes 111110 and its last 1 begins the next word. No emitted
        // word is all zeros or all ones.
        if ((word & mask) == mask) {
            out.appendBits(static_cast<uint32_t>(word & mask), wordSize);
            --i;
        } else if ((word & mask) == 0) {
            out.appendBits(static_cast<uint32_t>(word | 1), wordSize);
            --i;
        } else {
            out.appendBits(static_cast<uint32_t>(word), wordSize);
        }
    }
    return out;
}

BitArray Encoder::generateCheckWords(const BitArray& bitArray, int totalBits, int wordSize)
{
    if (bitArray.Size() % wordSize != 0)
        throw InvalidOperationException("size of bit array is not a multiple of the word size");
    const int messageSizeInWords = bitArray.Size() / wordSize;
    const int totalWords = totalBits / wordSize;
    // At least one check word must fit; equal counts would leave none.
    if (messageSizeInWords >= totalWords)
        throw ArgumentException("Data too large for an Aztec code");
    const Common::ReedSolomon::GenericGF* field = getGF(wordSize);
    if (field == nullptr)
        throw ArgumentException("Unsupported word size " + std::to_string(wordSize));

    std::vector<int> messageWords = bitsToWords(bitArray, wordSize, totalWords);
    Common::ReedSolomon::ReedSolomonEncoder(*field).encode(messageWords, totalWords - messageSizeInWords);

    BitArray messageBits;
    // Leading zero bits fill the part of totalBits that is no whole word, so the result is exactly
    // totalBits long; 100 bits of 6-bit words give 16 words after 4 zero bits.
    messageBits.appendBits(0, totalBits % wordSize);
    for (const int word : messageWords)
        messageBits.appendBits(static_cast<uint32_t>(word), wordSize);
    return messageBits;
}

BitArray Encoder::generateModeMessage(bool compact, int layers, int messageSizeInWords)
{
    BitArray modeMessage;
    if (compact) {
        // 2 + 6 bits make two 4-bit words; 28 bits hold 7 words, so 5 of them are check words.
        modeMessage.appendBits(static_cast<uint32_t>(layers - 1), 2);
        modeMessage.appendBits(static_cast<uint32_t>(messageSizeInWords - 1), 6);
        return generateCheckWords(modeMessage, 28, 4);
    }
    // 5 + 11 bits make four 4-bit words; 40 bits hold 10 words, so 6 of them are check words.
    modeMessage.appendBits(static_cast<uint32_t>(layers - 1), 5);
    modeMessage.appendBits(static_cast<uint32_t>(messageSizeInWords - 1), 11);
    return generateCheckWords(modeMessage, 40, 4);
}

void Encoder::drawModeMessage(BitMatrix& matrix, bool compact, int matrixSize, const BitArray& modeMessage)
{
    const int center = matrixSize / 2;
    const auto setIf = [&](int bit, int x, int y) {
        if (modeMessage.get(bit))
            matrix.set(x, y);
    };
    if (compact) {
        // Seven bits per side on the ring 5 modules from the centre, running clockwise: top left
        // to right, right side downwards, bottom right to left, left side upwards.
        for (int i = 0; i < 7; ++i) {
            const int offset = center - 3 + i;
            setIf(i, offset, center - 5);
            setIf(i + 7, center + 5, offset);
            setIf(20 - i, offset, center + 5);
            setIf(27 - i, center - 5, offset);
        }
    } else {
        for (int i = 0; i < 10; ++i) {
            // i 0-4 give offsets -5 to -1 and i 5-9 give +1 to +5.
            const int offset = center - 5 + i + i / 5; // skips the centre line
            setIf(i, offset, center - 7);
            setIf(i + 10, center + 7, offset);
            setIf(29 - i, offset, center + 7);
            setIf(39 - i, center - 7, offset);
        }
    }
}

void Encoder::drawBullsEye(BitMatrix& matrix, int center, int size)
{
    // Dark square rings at even distances from the centre: 0, 2, 4 for size 5 and also 6 for size
    // 7; the odd rings between stay light.
    for (int i = 0; i < size; i += 2) {
        for (int j = center - i; j <= center + i; ++j) {
            matrix.set(j, center - i);
            matrix.set(j, center + i);
            matrix.set(center - i, j);
            matrix.set(center + i, j);
        }
    }
    // Orientation marks: three dark modules at the top left, two at the top right, one at the
    // bottom right.
    matrix.set(center - size, center - size);
    // All marks lie on the ring `size` modules out, the same ring that holds the mode message, at
    // its corners.
    matrix.set(center - size + 1, center - size);
    matrix.set(center - size, center - size + 1);
    matrix.set(center + size, center - size);
    matrix.set(center + size, center - size + 1);
    matrix.set(center + size, center + size - 1);
}

// Returns nullptr for a word size with no field, which generateCheckWords turns into an exception.
const Common::ReedSolomon::GenericGF* Encoder::getGF(int wordSize) { return fieldForWordSize(wordSize); }

} // namespace Barvik::Aztec::Internal
