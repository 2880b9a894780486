#pragma once
// Reed-Solomon error correction of one codeword block, in place.

#include "barvik/common/reed_solomon/GenericGF.h"

#include <optional>
#include <span>
#include <cstdint>
#include <vector>

namespace Barvik::Common::ReedSolomon {

/// Stateless apart from its field, so one decoder may serve several threads.
class ReedSolomonDecoder final {
public:
    explicit ReedSolomonDecoder(const GenericGF& field) : field_(&field) {}

    /// `received` holds one block, data symbols first and the `twoS` parity symbols last, each a
    /// field element. Corrects it in place and returns true when the block is (now) consistent;
    /// false when it cannot be corrected, in which case `received` is left as it was.
    /// Never throws: symbols outside the field or a parity count that does not fit the block
    /// also give false.
    bool decode(std::span<int> received, int twoS) const;
    /// The same for a block of byte codewords, the first `numDataCodewords` of them data: on
    /// success the corrected data codewords are written back (the parity bytes are not).
    bool decodeBytes(std::span<uint8_t> block, int numDataCodewords) const;

private:
    // Polynomials are coefficient arrays indexed by power, lowest first.
    using Coefficients = std::vector<int>;
    struct SigmaOmega {
        Coefficients sigma; // error locator
        Coefficients omega; // error evaluator
    };
    std::optional<SigmaOmega> runEuclideanAlgorithm(Coefficients syndromes, int twoS) const;
    // The logarithms of the error locations, each the distance of its symbol from the block's end.
    std::optional<std::vector<int>> findErrorLocations(const Coefficients& errorLocator, size_t blockSize) const;
    std::optional<std::vector<int>> findErrorMagnitudes(const Coefficients& errorEvaluator,
                                                         const std::vector<int>& errorLocationLogs) const;

    const GenericGF* field_; // never null
};

} // namespace Barvik::Common::ReedSolomon
