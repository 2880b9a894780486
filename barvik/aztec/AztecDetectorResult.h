#pragma once
// What the Aztec detector hands to the decoder: the sampled symbol and its mode message.

#include "barvik/common/DetectorResult.h"

namespace Barvik::Aztec::Internal {

class AztecDetectorResult final : public Common::DetectorResult {
public:
    AztecDetectorResult(Common::BitMatrix bits, ResultPoints points, bool compact, int nbDatablocks, int nbLayers)
        : DetectorResult(std::move(bits), std::move(points)), compact_(compact), nbDatablocks_(nbDatablocks),
          nbLayers_(nbLayers)
    {}

    /// A compact symbol (bull's-eye of 5 rings counted), else full-range (7).
    bool Compact() const { return compact_; }
    /// Data code words, from the mode message.
    int NbDatablocks() const { return nbDatablocks_; }
    /// Data layers, from the mode message.
    int NbLayers() const { return nbLayers_; }

private:
    bool compact_;
    int nbDatablocks_;
    int nbLayers_;
};

} // namespace Barvik::Aztec::Internal
