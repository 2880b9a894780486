#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>

namespace Barvik::Common::ReedSolomon {

// Classic syndrome decoding: syndromes, the key equation solved by the Euclidean algorithm
// (error locator sigma and evaluator omega), a Chien search for the locator's roots and Forney's
// formula for the error values. Everything works on plain coefficient arrays in the logarithm
// domain: the large Aztec fields have blocks of well over a thousand symbols, where temporary
// polynomials and checked arithmetic would dominate.

namespace {

using Coefficients = std::vector<int>;

// Arrays are kept trimmed: the highest coefficient is non-zero, except in the zero polynomial,
// which is {0} of degree 0. The Euclidean steps below rely on exactly these degrees.
int degree(const Coefficients& p)
{
    return static_cast<int>(p.size()) - 1;
}

bool isZero(const Coefficients& p)
{
    return p.back() == 0;
}

void trim(Coefficients& p)
{
    while (p.size() > 1 && p.back() == 0)
        p.pop_back();
}

// The arithmetic kernels below are the decoder's whole cost in large blocks; they take raw table
// pointers.

// One Horner step of every syndrome per received symbol: syndrome i = syndrome i * alpha^(pointLog i) + symbol.
BARVIK_LEAF_LOOP void accumulateSyndromes(std::span<int> syndromes, std::span<const int> pointLogs,
                                                  std::span<const int> received, const int* expTable,
                                                  const int* logTable)
{
    int* syndrome = syndromes.data();
    const int* pointLog = pointLogs.data();
    const size_t count = syndromes.size();
    for (const int symbol : received) {
        for (size_t i = 0; i < count; ++i) {
            const int value = syndrome[i];
            syndrome[i] = (value == 0 ? 0 : expTable[logTable[value] + pointLog[i]]) ^ symbol;
        }
    }
}

// target[j] ^= alpha^scaleLog * divisor[j], the divisor given by its logarithms (-1 for 0).
BARVIK_LEAF_LOOP void subtractScaled(int* target, std::span<const int> divisorLogs, int scaleLog,
                                             const int* expTable)
{
    const int* divisorLog = divisorLogs.data();
    for (size_t j = 0; j < divisorLogs.size(); ++j) {
        if (divisorLog[j] >= 0)
            target[j] ^= expTable[divisorLog[j] + scaleLog];
    }
}

// logs[j] = log(values[j]), -1 for 0.
BARVIK_LEAF_LOOP void takeLogs(std::span<const int> values, std::span<int> logs, const int* logTable)
{
    for (size_t j = 0; j < values.size(); ++j)
        logs[j] = values[j] == 0 ? -1 : logTable[values[j]];
}

// target[j] ^= alpha^scaleLog * source[j].
BARVIK_LEAF_LOOP void addScaled(int* target, std::span<const int> source, int scaleLog, const int* expTable,
                                        const int* logTable)
{
    for (size_t j = 0; j < source.size(); ++j) {
        if (source[j] != 0)
            target[j] ^= expTable[logTable[source[j]] + scaleLog];
    }
}

// The polynomial's value at alpha^pointLog (0 <= pointLog < order), by Horner's rule.
BARVIK_LEAF_LOOP int evaluateAtLog(std::span<const int> coefficients, int pointLog, const int* expTable,
                                           const int* logTable)
{
    int value = 0;
    for (size_t p = coefficients.size(); p-- > 0;)
        value = (value == 0 ? 0 : expTable[logTable[value] + pointLog]) ^ coefficients[p];
    return value;
}

// The logarithm of prod_{j != i} (1 + X_j / X_i), the locations X given by their logarithms;
// -1 when a factor is 0 (two equal locations).
BARVIK_LEAF_LOOP int forneyDenominatorLog(std::span<const int> locationLogs, size_t i, int order,
                                                  const int* expTable, const int* logTable)
{
    const int xiInverseLog = (order - locationLogs[i]) % order;
    int denominatorLog = 0;
    for (size_t j = 0; j < locationLogs.size(); ++j) {
        if (j == i)
            continue;
        // 1 + y in GF(2^m) flips the lowest bit of y.
        const int term = expTable[locationLogs[j] + xiInverseLog] ^ 1;
        if (term == 0)
            return -1;
        denominatorLog += logTable[term];
        if (denominatorLog >= order)
            denominatorLog -= order;
    }
    return denominatorLog;
}

// The sum of alpha^termLog j, each termLog j then stepped down by termStep j (modulo order).
BARVIK_LEAF_LOOP int sumAndStepTerms(std::span<int> termLogs, std::span<const int> termSteps, int order,
                                             const int* expTable)
{
    int* termLog = termLogs.data();
    const int* termStep = termSteps.data();
    int sum = 0;
    for (size_t j = 0; j < termLogs.size(); ++j) {
        sum ^= expTable[termLog[j]];
        const int next = termLog[j] - termStep[j];
        termLog[j] = next < 0 ? next + order : next;
    }
    return sum;
}

} // namespace

bool ReedSolomonDecoder::decode(std::span<int> received, int twoS) const
{
    const GenericGF& field = *field_;
    // Bad input is an uncorrectable block, never an exception.
    if (twoS < 0 || static_cast<size_t>(twoS) > received.size() || twoS >= field.Size())
        return false;
    const auto size = static_cast<unsigned>(field.Size());
    if (std::any_of(received.begin(), received.end(), [size](int s) { return static_cast<unsigned>(s) >= size; }))
        return false;
    if (twoS == 0 || received.empty())
        return true;

    // Syndrome i is the block's value at alpha^(i + generatorBase). All of them advance together
    // through the block (one Horner step each per symbol), which keeps their dependency chains
    // independent and the loop fast.
    field.ensureInitialized();
    Coefficients syndromes(static_cast<size_t>(twoS), 0);
    std::vector<int> pointLogs(static_cast<size_t>(twoS));
    for (int i = 0; i < twoS; ++i)
        pointLogs[static_cast<size_t>(i)] = (i + field.GeneratorBase()) % (field.Size() - 1);
    accumulateSyndromes(syndromes, pointLogs, received, field.expTable_.data(), field.logTable_.data());
    trim(syndromes);
    if (isZero(syndromes))
        return true; // nothing to correct

    const auto sigmaOmega = runEuclideanAlgorithm(std::move(syndromes), twoS);
    if (!sigmaOmega)
        return false;
    // For a correctable pattern the evaluator's degree is below the locator's. Without this the
    // Forney step can "correct" a block into one that still has non-zero syndromes and report
    // success.
    if (degree(sigmaOmega->omega) >= degree(sigmaOmega->sigma))
        return false;
    const auto errorLocationLogs = findErrorLocations(sigmaOmega->sigma, received.size());
    // Non-zero syndromes with no error located (a syndrome polynomial whose degree is already
    // below twoS / 2 leaves the Euclidean algorithm with sigma = 1) cannot be corrected: claiming
    // success would hand on a block that is known to be wrong.
    if (!errorLocationLogs || errorLocationLogs->empty())
        return false;
    // An error located before the start of a shortened block is no correction.
    for (const int locationLog : *errorLocationLogs) {
        if (static_cast<size_t>(locationLog) >= received.size())
            return false;
    }
    const auto errorMagnitudes = findErrorMagnitudes(sigmaOmega->omega, *errorLocationLogs);
    if (!errorMagnitudes)
        return false;
    for (size_t i = 0; i < errorLocationLogs->size(); ++i)
        received[received.size() - 1 - static_cast<size_t>((*errorLocationLogs)[i])] ^= (*errorMagnitudes)[i];
    return true;
}

std::optional<ReedSolomonDecoder::SigmaOmega> ReedSolomonDecoder::runEuclideanAlgorithm(Coefficients syndromes,
                                                                                        int twoS) const
{
    const GenericGF& field = *field_;
    const int order = field.Size() - 1; // of alpha: logarithms count modulo this

    // The remainders r and the cofactors t of the extended Euclidean algorithm on x^twoS and the
    // syndrome polynomial; rLast and tLast are the previous step's.
    Coefficients rLast(static_cast<size_t>(twoS) + 1, 0);
    rLast.back() = 1;
    Coefficients r = std::move(syndromes);
    Coefficients tLast{0};
    Coefficients t{1};
    Coefficients quotient;
    Coefficients product;
    std::vector<int> divisorLogs; // of rLast's coefficients, -1 for 0

    // Stop once r's degree is below twoS / 2: r is then omega, t is sigma (both up to a scale).
    while (degree(r) >= twoS / 2) {
        if (isZero(r))
            return std::nullopt; // the syndromes were consistent with too many errors
        // Step on: the remainder becomes the divisor, and r and t take the ones before it.
        std::swap(rLast, r);
        std::swap(tLast, t);

        // r = r mod rLast by long division, collecting the quotient.
        const int divisorDegree = degree(rLast);
        divisorLogs.resize(rLast.size());
        takeLogs(rLast, divisorLogs, field.logTable_.data());
        const int leadInverseLog = order - divisorLogs.back();
        quotient.assign(static_cast<size_t>(std::max(degree(r) - divisorDegree, 0)) + 1, 0);
        while (degree(r) >= divisorDegree && !isZero(r)) {
            const auto shift = static_cast<size_t>(degree(r) - divisorDegree);
            int scaleLog = field.logUnchecked(r.back()) + leadInverseLog;
            if (scaleLog >= order)
                scaleLog -= order;
            quotient[shift] ^= field.expUnchecked(scaleLog);
            subtractScaled(r.data() + shift, divisorLogs, scaleLog, field.expTable_.data());
            trim(r);
        }
        trim(quotient);

        // t = quotient * tLast + (the t before tLast, held in t).
        product.assign(quotient.size() + tLast.size() - 1, 0);
        for (size_t i = 0; i < quotient.size(); ++i) {
            if (quotient[i] != 0)
                addScaled(product.data() + i, tLast, field.logUnchecked(quotient[i]), field.expTable_.data(),
                          field.logTable_.data());
        }
        if (product.size() < t.size())
            product.resize(t.size(), 0);
        for (size_t i = 0; i < t.size(); ++i)
            product[i] ^= t[i];
        trim(product);
        std::swap(t, product);

        if (degree(r) >= divisorDegree)
            return std::nullopt;
    }

    const int sigmaTildeAtZero = t[0];
    if (sigmaTildeAtZero == 0)
        return std::nullopt;
    // Scale both so that sigma(0) = 1.
    const int inverseLog = field.logUnchecked(field.inverse(sigmaTildeAtZero));
    for (int& c : t)
        c = field.multiplyByLog(c, inverseLog);
    for (int& c : r)
        c = field.multiplyByLog(c, inverseLog);
    return SigmaOmega{std::move(t), std::move(r)};
}

std::optional<std::vector<int>> ReedSolomonDecoder::findErrorLocations(const Coefficients& errorLocator,
                                                                       size_t blockSize) const
{
    const GenericGF& field = *field_;
    const int order = field.Size() - 1;
    const int numErrors = degree(errorLocator);
    if (numErrors == 1) // shortcut: sigma = 1 + c x has the single root 1/c, i.e. location c
        return std::vector<int>{field.logUnchecked(errorLocator[1])};

    // Chien search over the block's own positions only: location alpha^k is symbol k from the
    // end, and a root beyond the block could not be corrected anyway. sigma(alpha^-k) is the sum
    // of the terms sigma_j alpha^(-jk), each of which steps on by alpha^-j from one k to the next.
    std::vector<int> termLogs;
    std::vector<int> termSteps;
    for (size_t j = 1; j < errorLocator.size(); ++j) {
        if (errorLocator[j] == 0)
            continue;
        termLogs.push_back(field.logUnchecked(errorLocator[j]));
        termSteps.push_back(static_cast<int>(j % static_cast<size_t>(order)));
    }
    std::vector<int> result;
    result.reserve(static_cast<size_t>(numErrors));
    const int positions = static_cast<int>(std::min(blockSize, static_cast<size_t>(order)));
    for (int k = 0; k < positions && static_cast<int>(result.size()) < numErrors; ++k) {
        const int value = errorLocator[0] ^ sumAndStepTerms(termLogs, termSteps, order, field.expTable_.data());
        if (value == 0)
            result.push_back(k);
    }
    if (static_cast<int>(result.size()) != numErrors)
        return std::nullopt; // the locator's degree does not match its number of roots
    return result;
}

std::optional<std::vector<int>> ReedSolomonDecoder::findErrorMagnitudes(const Coefficients& errorEvaluator,
                                                                        const std::vector<int>& errorLocationLogs) const
{
    const GenericGF& field = *field_;
    const int order = field.Size() - 1;
    // Forney's formula, for location X_i: omega(1/X_i) / prod_{j != i} (1 + X_j / X_i), times
    // 1/X_i when the generator's roots start above alpha^0.
    const size_t s = errorLocationLogs.size();
    std::vector<int> result(s);
    for (size_t i = 0; i < s; ++i) {
        const int xiInverseLog = (order - errorLocationLogs[i]) % order;
        const int denominatorLog =
            forneyDenominatorLog(errorLocationLogs, i, order, field.expTable_.data(), field.logTable_.data());
        // Distinct roots keep the denominator non-zero; guard anyway rather than throw.
        if (denominatorLog < 0)
            return std::nullopt;
        const int numerator = evaluateAtLog(errorEvaluator, xiInverseLog, field.expTable_.data(), field.logTable_.data());
        if (numerator == 0)
            continue; // result[i] stays 0
        int magnitudeLog = field.logUnchecked(numerator) + order - denominatorLog;
        if (field.GeneratorBase() != 0)
            magnitudeLog += xiInverseLog;
        result[i] = field.expUnchecked(magnitudeLog % order);
    }
    return result;
}

bool ReedSolomonDecoder::decodeBytes(std::span<uint8_t> block, int numDataCodewords) const
{
    std::vector<int> received(block.begin(), block.end());
    if (!decode(received, static_cast<int>(block.size()) - numDataCodewords))
        return false;
    for (int i = 0; i < numDataCodewords; ++i)
        block[static_cast<size_t>(i)] = static_cast<uint8_t>(received[static_cast<size_t>(i)]);
    return true;
}

} // namespace Barvik::Common::ReedSolomon
