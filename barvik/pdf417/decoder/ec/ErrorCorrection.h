#pragma once
// Reed-Solomon error correction of PDF417 codewords over the field of 929 elements.

#include <span>

namespace Barvik::PDF417::Internal::EC {

/// Holds no state: one instance may serve concurrent decodes.
class ErrorCorrection {
public:
    /// Corrects `received` (data then `numECCodewords` error-correction codewords, each 0..928) in
    /// place. `erasures` (unread positions, holding 0) are found like any other error. Returns
    /// false when the block cannot be corrected, leaving `received` as it was; on success
    /// `errorLocationsCount` is the number of error locations found (each codeword changed is
    /// one). Sequences longer than 928 codewords are refused: the error locators cannot tell
    /// position d from d + 928.
    bool decode(std::span<int> received, int numECCodewords, std::span<const int> erasures,
                int& errorLocationsCount) const;
};

} // namespace Barvik::PDF417::Internal::EC
