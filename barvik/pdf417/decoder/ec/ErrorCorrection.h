#pragma once
// Reed-Solomon error correction of PDF417 codewords over the field of 929 elements.

#include "barvik/pdf417/decoder/ec/ModulusPoly.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Barvik::PDF417::Internal::EC {

class ModulusGF;

/// Holds no per-call state: one instance may serve concurrent decodes.
class ErrorCorrection {
public:
    ErrorCorrection();

    /// Corrects `received` (data then `numECCodewords` error-correction codewords, each 0..928) in
    /// place. `erasures` (unread positions, holding 0) are found like any other error. Returns
    /// false when the block cannot be corrected; on success `errorLocationsCount` is the number of
    /// codewords changed. Sequences longer than 928 codewords are refused: the error locators
    /// cannot tell position d from d + 928.
    bool decode(std::span<int> received, int numECCodewords, std::span<const int> erasures,
                int& errorLocationsCount) const;

private:
    std::optional<std::pair<ModulusPoly, ModulusPoly>> runEuclideanAlgorithm(ModulusPoly a, ModulusPoly b,
                                                                             int R) const;
    std::optional<std::vector<int>> findErrorLocations(const ModulusPoly& errorLocator) const;
    std::optional<std::vector<int>> findErrorMagnitudes(const ModulusPoly& errorEvaluator, const ModulusPoly& errorLocator,
                                         std::span<const int> errorLocations) const;

    const ModulusGF& field_;
};

} // namespace Barvik::PDF417::Internal::EC
