#pragma once
// Reed-Solomon parity for one data block.

#include "barvik/common/reed_solomon/GenericGF.h"

#include <span>
#include <utility>
#include <vector>

namespace Barvik::Common::ReedSolomon {

/// Keeps the generator polynomials it has built, so one encoder serves one thread at a time.
class ReedSolomonEncoder final {
public:
    explicit ReedSolomonEncoder(const GenericGF& field);

    /// The first (size - ecBytes) entries of `toEncode` are data symbols; the last `ecBytes`
    /// entries are overwritten with the parity. Throws ArgumentException "No error correction
    /// bytes" for ecBytes < 1 and "No data bytes provided" when no data symbol remains;
    /// std::out_of_range for a data symbol outside the field.
    void encode(std::span<int> toEncode, int ecBytes);

private:
    // The monic generator of the given degree, highest power first.
    const std::vector<int>& generator(int degree);

    const GenericGF* field_; // never null
    // The generators built so far, with their degrees.
    std::vector<std::pair<int, std::vector<int>>> cachedGenerators_;
};

} // namespace Barvik::Common::ReedSolomon
