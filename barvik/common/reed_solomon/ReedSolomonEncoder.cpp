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

    // The parity is the remainder of data(x) * x^ecBytes divided by the monic generator, computed
    // by synthetic division in place: the remainder register lives in the parity entries, and
    // its leading zeros are kept, so it fills exactly the last ecBytes entries.
    const std::vector<int>& generator = buildGenerator(ecBytes).Coefficients();
    const GenericGF& field = *field_;
    field.ensureInitialized();
    const std::span<int> parity = toEncode.subspan(static_cast<size_t>(dataBytes));
    for (long i = 0; i < dataBytes; ++i) {
        if (static_cast<unsigned>(toEncode[static_cast<size_t>(i)]) >= static_cast<unsigned>(field.Size()))
            field.throwNotAnElement();
    }
    std::fill(parity.begin(), parity.end(), 0);
    for (long i = 0; i < dataBytes; ++i) {
        const int factor = toEncode[static_cast<size_t>(i)] ^ parity[0];
        std::copy(parity.begin() + 1, parity.end(), parity.begin());
        parity.back() = 0;
        if (factor == 0)
            continue;
        const int logFactor = field.logUnchecked(factor);
        for (size_t j = 0; j < parity.size(); ++j) {
            const int g = generator[j + 1];
            if (g != 0)
                parity[j] ^= field.expUnchecked(logFactor + field.logUnchecked(g));
        }
    }
}

} // namespace Barvik::Common::ReedSolomon
