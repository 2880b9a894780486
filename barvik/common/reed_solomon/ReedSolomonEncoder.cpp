#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>

namespace Barvik::Common::ReedSolomon {

ReedSolomonEncoder::ReedSolomonEncoder(const GenericGF& field) : field_(&field)
{
    cachedGenerators_.push_back(GenericGFPoly(field, {1}));
}

const GenericGFPoly& ReedSolomonEncoder::buildGenerator(int degree)
{
    // The generator of degree n is the product of (x + alpha^(b+k)), k = 0 .. n-1, built on the
    // previous one so that blocks with the same parity count share it.
    if (degree >= static_cast<int>(cachedGenerators_.size())) {
        GenericGFPoly lastGenerator = cachedGenerators_.back();
        for (int d = static_cast<int>(cachedGenerators_.size()); d <= degree; ++d) {
            const int root = field_->exp((d - 1 + field_->GeneratorBase()) % (field_->Size() - 1));
            lastGenerator = lastGenerator.multiply(GenericGFPoly(*field_, {1, root}));
            cachedGenerators_.push_back(lastGenerator);
        }
    }
    return cachedGenerators_[static_cast<size_t>(degree)];
}

void ReedSolomonEncoder::encode(std::span<int> toEncode, int ecBytes)
{
    if (ecBytes <= 0)
        throw ArgumentException("No error correction bytes");
    const long dataBytes = static_cast<long>(toEncode.size()) - ecBytes;
    if (dataBytes <= 0)
        throw ArgumentException("No data bytes provided");
    // More parity than the field has distinct roots cannot form a Reed-Solomon code.
    if (ecBytes >= field_->Size())
        throw ArgumentException("Too many error correction bytes for " + field_->ToString());

    const GenericGFPoly& generator = buildGenerator(ecBytes);
    GenericGFPoly info(*field_, std::vector<int>(toEncode.begin(), toEncode.begin() + dataBytes));
    info = info.multiplyByMonomial(ecBytes, 1);
    const GenericGFPoly remainder = info.divide(generator)[1];
    const std::vector<int>& coefficients = remainder.Coefficients();
    // The remainder loses leading zero coefficients; put them back so the parity fills exactly
    // the last ecBytes entries.
    const size_t numZeroCoefficients = static_cast<size_t>(ecBytes) - coefficients.size();
    const auto parityStart = toEncode.begin() + dataBytes;
    std::fill_n(parityStart, numZeroCoefficients, 0);
    std::copy(coefficients.begin(), coefficients.end(), parityStart + static_cast<long>(numZeroCoefficients));
}

} // namespace Barvik::Common::ReedSolomon
