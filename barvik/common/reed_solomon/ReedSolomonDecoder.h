#pragma once
// Reed-Solomon error correction of one codeword block, in place.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/GenericGFPoly.h"

#include <optional>
#include <span>
#include <utility>
#include <cstdint>
#include <vector>

namespace Barvik::Common::ReedSolomon {

/// Stateless apart from its field, so one decoder may serve several threads.
class ReedSolomonDecoder final {
public:
    explicit ReedSolomonDecoder(const GenericGF& field) : field_(&field) {}

    /// `received` holds one block, data symbols first and the `twoS` parity symbols last, each a
    /// field element. Corrects it in place and returns true when the block is (now) consistent;
    /// false when it cannot be corrected, in which case `received` may be partly changed.
    /// Never throws: symbols outside the field or a parity count that does not fit the block
    /// also give false.
    bool decode(std::span<int> received, int twoS) const;
    /// The same for a block of byte codewords, the first `numDataCodewords` of them data: on
    /// success the corrected data codewords are written back (the parity bytes are not).
    bool decodeBytes(std::span<uint8_t> block, int numDataCodewords) const;

private:
    struct SigmaOmega {
        GenericGFPoly sigma;
        GenericGFPoly omega;
    };
    std::optional<SigmaOmega> runEuclideanAlgorithm(GenericGFPoly a, GenericGFPoly b, int R) const;
    std::optional<std::vector<int>> findErrorLocations(const GenericGFPoly& errorLocator) const;
    std::optional<std::vector<int>> findErrorMagnitudes(const GenericGFPoly& errorEvaluator,
                                                         const std::vector<int>& errorLocations) const;

    const GenericGF* field_; // never null
};

} // namespace Barvik::Common::ReedSolomon
