#pragma once
// Aztec symbol modules to text: spiral layer reading, Reed-Solomon correction, bit unstuffing and
// the character modes.

#include "barvik/aztec/AztecDetectorResult.h"
#include "barvik/common/BitArray.h"
#include "barvik/common/DecoderResult.h"

#include <optional>
#include <string>

namespace Barvik::Aztec::Internal {

class Decoder final {
public:
    /// The text of the sampled symbol; nullopt when the matrix is too small for its layer count,
    /// the code words cannot be corrected, a data word is all zeros or all ones, or the text is
    /// malformed (a reserved flag, an unknown ECI). No raw bytes and no byte segments.
    std::optional<Common::DecoderResult> decode(const AztecDetectorResult& detectorResult) const;

    /// The data bits in stream order, check words included; nullopt when the matrix does not
    /// hold the layers (it must be matrixSize() modules square).
    static std::optional<Common::BitArray> extractBits(const Common::BitMatrix& matrix, bool compact, int layers);
    /// Corrects the code words of `rawbits` and removes the stuffed bits of the data words;
    /// nullopt when that fails.
    static std::optional<Common::BitArray> correctBits(const Common::BitArray& rawbits, int layers,
                                                       int numDataCodewords);
    /// The text of corrected, unstuffed bits. Bits that run out in the middle of a code end the
    /// text quietly; nullopt for a reserved flag (FLG(7)) or an ECI this library does not know.
    static std::optional<std::string> highLevelDecode(const Common::BitArray& correctedBits);

    /// `length` bits of `bits` from `start`, most significant first; the range must be inside.
    static int readCode(const Common::BitArray& bits, int start, int length)
    {
        int value = 0;
        for (int i = start; i < start + length; ++i)
            value = (value << 1) | (bits.get(i) ? 1 : 0);
        return value;
    }
};

} // namespace Barvik::Aztec::Internal
