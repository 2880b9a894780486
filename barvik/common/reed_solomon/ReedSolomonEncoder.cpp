#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"

#include "barvik/common/LeafLoop.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>

namespace Barvik::Common::ReedSolomon {

namespace {

// g(x) * (x + alpha^rootLog) in place, g highest power first and one entry longer than before,
// its new last entry 0 on entry.
BARVIK_LEAF_LOOP void multiplyByRoot(std::span<int> g, int rootLog, const int* expTable, const int* logTable)
{
    for (size_t i = g.size() - 1; i > 0; --i) {
        if (g[i - 1] != 0)
            g[i] ^= expTable[logTable[g[i - 1]] + rootLog];
    }
}

// One step of the parity register: shift it on by one symbol, then add factor (given by its
// logarithm) times the generator's lower coefficients.
BARVIK_LEAF_LOOP void stepParity(std::span<int> parity, std::span<const int> generatorTail, int factorLog,
                                         const int* expTable, const int* logTable)
{
    for (size_t j = 0; j + 1 < parity.size(); ++j)
        parity[j] = parity[j + 1];
    parity.back() = 0;
    if (factorLog < 0)
        return;
    for (size_t j = 0; j < parity.size(); ++j) {
        const int g = generatorTail[j];
        if (g != 0)
            parity[j] ^= expTable[factorLog + logTable[g]];
    }
}

} // namespace

ReedSolomonEncoder::ReedSolomonEncoder(const GenericGF& field) : field_(&field)
{
    cachedGenerators_.emplace_back(0, std::vector<int>{1});
}

const std::vector<int>& ReedSolomonEncoder::generator(int degree)
{
    // The generator of degree n is the product of (x + alpha^(b+k)), k = 0 .. n-1, built on the
    // largest one already known below it, so that blocks with the same parity count share it.
    const std::pair<int, std::vector<int>>* start = &cachedGenerators_.front();
    for (const auto& cached : cachedGenerators_) {
        if (cached.first == degree)
            return cached.second;
        if (cached.first < degree && cached.first > start->first)
            start = &cached;
    }
    const GenericGF& field = *field_;
    field.ensureInitialized();
    std::vector<int> g;
    g.reserve(static_cast<size_t>(degree) + 1);
    g = start->second;
    for (int d = start->first + 1; d <= degree; ++d) {
        g.push_back(0);
        multiplyByRoot(g, (d - 1 + field.GeneratorBase()) % (field.Size() - 1), field.expTable_.data(),
                       field.logTable_.data());
    }
    cachedGenerators_.emplace_back(degree, std::move(g));
    return cachedGenerators_.back().second;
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
    const std::vector<int>& generatorCoefficients = generator(ecBytes);
    const GenericGF& field = *field_;
    field.ensureInitialized();
    const std::span<int> parity = toEncode.subspan(static_cast<size_t>(dataBytes));
    for (long i = 0; i < dataBytes; ++i) {
        if (static_cast<unsigned>(toEncode[static_cast<size_t>(i)]) >= static_cast<unsigned>(field.Size()))
            field.throwNotAnElement();
    }
    std::fill(parity.begin(), parity.end(), 0);
    const std::span<const int> generatorTail = std::span<const int>(generatorCoefficients).subspan(1);
    for (long i = 0; i < dataBytes; ++i) {
        const int factor = toEncode[static_cast<size_t>(i)] ^ parity[0];
        stepParity(parity, generatorTail, factor == 0 ? -1 : field.logUnchecked(factor), field.expTable_.data(),
                   field.logTable_.data());
    }
}

} // namespace Barvik::Common::ReedSolomon
