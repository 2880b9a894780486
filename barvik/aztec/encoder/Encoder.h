#pragma once
// Bytes to an Aztec symbol: high-level encoding, bit stuffing, symbol choice, Reed-Solomon check
// words, mode message and drawing.

#include "barvik/aztec/encoder/AztecCode.h"
#include "barvik/common/BitArray.h"

#include <cstdint>
#include <span>

namespace Barvik::Common::ReedSolomon {
class GenericGF;
}

namespace Barvik::Aztec::Internal {

class Encoder final {
public:
    static constexpr int DEFAULT_EC_PERCENT = 33;
    static constexpr int DEFAULT_AZTEC_LAYERS = 0;

    /// encode(data, DEFAULT_EC_PERCENT, DEFAULT_AZTEC_LAYERS).
    static AztecCode encode(std::span<const uint8_t> data);
    /// The smallest symbol (compact 1-4 layers, then full-range 4-32) with at least
    /// `minECCPercent` percent of the data bits plus 11 bits as check words, or the symbol of
    /// `userSpecifiedLayers` layers (negative: compact; 0: automatic). Throws ArgumentException
    /// for a negative percentage ("The error correction percentage must not be negative"), a
    /// layer count outside -4 ... 32 ("Illegal value <n> for layers"), data that does not fit
    /// the requested layers ("Data to large for user specified layer") and data no symbol holds
    /// ("Data too large for an Aztec code").
    static AztecCode encode(std::span<const uint8_t> data, int minECCPercent, int userSpecifiedLayers);
    /// The same for a bit stream already produced by the high-level encoder (with any prefix).
    static AztecCode encodeBits(const Common::BitArray& bits, int minECCPercent, int userSpecifiedLayers);

    /// Bits the data layers of a symbol hold.
    static int TotalBitsInLayer(int layers, bool compact);

    /// Splits `bits` into words of `wordSize`, inserting a complementary bit after wordSize - 1
    /// equal leading bits (so no word is all zeros or all ones); the end is padded with ones.
    static Common::BitArray stuffBits(const Common::BitArray& bits, int wordSize);
    /// `bitArray` (a whole number of words) followed by Reed-Solomon check words up to
    /// `totalBits`, with totalBits mod wordSize zero bits in front. Throws
    /// InvalidOperationException "size of bit array is not a multiple of the word size".
    static Common::BitArray generateCheckWords(const Common::BitArray& bitArray, int totalBits, int wordSize);
    /// The mode message: layer count and data word count with their GF(16) check words
    /// (28 bits compact, 40 full-range).
    static Common::BitArray generateModeMessage(bool compact, int layers, int messageSizeInWords);
    /// The field of a word size, nullptr for a size no Aztec field has.
    static const Common::ReedSolomon::GenericGF* getGF(int wordSize);

private:
    static void drawModeMessage(Common::BitMatrix& matrix, bool compact, int matrixSize,
                                const Common::BitArray& modeMessage);
    static void drawBullsEye(Common::BitMatrix& matrix, int center, int size);
};

} // namespace Barvik::Aztec::Internal
