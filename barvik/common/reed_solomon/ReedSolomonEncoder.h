#pragma once
// Reed-Solomon parity for one data block.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/GenericGFPoly.h"

#include <span>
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
    const GenericGFPoly& buildGenerator(int degree);

    const GenericGF* field_; // never null
    std::vector<GenericGFPoly> cachedGenerators_;
};

} // namespace Barvik::Common::ReedSolomon
