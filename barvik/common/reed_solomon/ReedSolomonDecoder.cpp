#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <algorithm>

namespace Barvik::Common::ReedSolomon {

// Classic syndrome decoding: syndromes, the key equation solved by the Euclidean algorithm
// (error locator sigma and evaluator omega), a Chien search for the locator's roots and Forney's
// formula for the error values.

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
    std::vector<int> syndromeCoefficients(static_cast<size_t>(twoS), 0);
    std::vector<int> pointLogs(static_cast<size_t>(twoS));
    for (int i = 0; i < twoS; ++i)
        pointLogs[static_cast<size_t>(i)] = (i + field.GeneratorBase()) % (field.Size() - 1);
    field.ensureInitialized();
    for (const int symbol : received) {
        for (size_t i = 0; i < pointLogs.size(); ++i) {
            const int value = syndromeCoefficients[i];
            syndromeCoefficients[i] = field.multiplyByLog(value, pointLogs[i]) ^ symbol;
        }
    }
    // The syndrome polynomial holds syndrome i as the coefficient of x^i.
    std::reverse(syndromeCoefficients.begin(), syndromeCoefficients.end());
    if (std::all_of(syndromeCoefficients.begin(), syndromeCoefficients.end(), [](int s) { return s == 0; }))
        return true; // nothing to correct

    const GenericGFPoly syndrome(field, std::move(syndromeCoefficients));
    const auto sigmaOmega = runEuclideanAlgorithm(field.buildMonomial(twoS, 1), syndrome, twoS);
    if (!sigmaOmega)
        return false;
    // For a correctable pattern the evaluator's degree is below the locator's. Without this the
    // Forney step can "correct" a block into one that still has non-zero syndromes and report
    // success.
    if (sigmaOmega->omega.Degree() >= sigmaOmega->sigma.Degree())
        return false;
    const auto errorLocations = findErrorLocations(sigmaOmega->sigma);
    // Non-zero syndromes with no error located (a syndrome polynomial whose degree is already
    // below twoS / 2 leaves the Euclidean algorithm with sigma = 1) cannot be corrected: claiming
    // success would hand on a block that is known to be wrong.
    if (!errorLocations || errorLocations->empty())
        return false;
    const auto errorMagnitudes = findErrorMagnitudes(sigmaOmega->omega, *errorLocations);
    if (!errorMagnitudes)
        return false;
    for (size_t i = 0; i < errorLocations->size(); ++i) {
        const long position = static_cast<long>(received.size()) - 1 - field.log((*errorLocations)[i]);
        if (position < 0)
            return false;
        received[static_cast<size_t>(position)] ^= (*errorMagnitudes)[i];
    }
    return true;
}

std::optional<ReedSolomonDecoder::SigmaOmega> ReedSolomonDecoder::runEuclideanAlgorithm(GenericGFPoly a,
                                                                                        GenericGFPoly b, int R) const
{
    const GenericGF& field = *field_;
    // r(i-1) is the one of higher degree.
    if (a.Degree() < b.Degree())
        std::swap(a, b);

    GenericGFPoly rLast = std::move(a);
    GenericGFPoly r = std::move(b);
    GenericGFPoly tLast = field.Zero();
    GenericGFPoly t = field.One();

    // Stop once r's degree is below R / 2: r is then omega, t is sigma (both up to a scale).
    while (r.Degree() >= R / 2) {
        if (r.isZero())
            return std::nullopt; // the syndromes were consistent with too many errors
        GenericGFPoly rLastLast = std::move(rLast);
        GenericGFPoly tLastLast = std::move(tLast);
        rLast = std::move(r);
        tLast = std::move(t);

        // Divide rLastLast by rLast by repeated subtraction of scaled monomial multiples.
        r = rLastLast;
        GenericGFPoly q = field.Zero();
        const int denominatorLeadingTerm = rLast.getCoefficient(rLast.Degree());
        const int dltInverse = field.inverse(denominatorLeadingTerm);
        while (r.Degree() >= rLast.Degree() && !r.isZero()) {
            const int degreeDiff = r.Degree() - rLast.Degree();
            const int scale = field.multiply(r.getCoefficient(r.Degree()), dltInverse);
            q = q.addOrSubtract(field.buildMonomial(degreeDiff, scale));
            r = r.addOrSubtract(rLast.multiplyByMonomial(degreeDiff, scale));
        }

        t = q.multiply(tLast).addOrSubtract(tLastLast);

        if (r.Degree() >= rLast.Degree())
            return std::nullopt;
    }

    const int sigmaTildeAtZero = t.getCoefficient(0);
    if (sigmaTildeAtZero == 0)
        return std::nullopt;

    const int inverse = field.inverse(sigmaTildeAtZero);
    return SigmaOmega{t.multiply(inverse), r.multiply(inverse)};
}

std::optional<std::vector<int>> ReedSolomonDecoder::findErrorLocations(const GenericGFPoly& errorLocator) const
{
    const GenericGF& field = *field_;
    const int numErrors = errorLocator.Degree();
    if (numErrors == 1) // shortcut: sigma = 1 + c x has the single root 1/c, i.e. location c
        return std::vector<int>{errorLocator.getCoefficient(1)};

    std::vector<int> result;
    result.reserve(static_cast<size_t>(numErrors));
    // Chien search: try every non-zero element, stop once all roots are found.
    for (int i = 1; i < field.Size() && static_cast<int>(result.size()) < numErrors; ++i) {
        if (errorLocator.evaluateAt(i) == 0)
            result.push_back(field.inverse(i));
    }
    if (static_cast<int>(result.size()) != numErrors)
        return std::nullopt; // the locator's degree does not match its number of roots
    return result;
}

std::optional<std::vector<int>> ReedSolomonDecoder::findErrorMagnitudes(const GenericGFPoly& errorEvaluator,
                                                                        const std::vector<int>& errorLocations) const
{
    const GenericGF& field = *field_;
    // Forney's formula.
    const size_t s = errorLocations.size();
    std::vector<int> result(s);
    for (size_t i = 0; i < s; ++i) {
        const int xiInverse = field.inverse(errorLocations[i]);
        int denominator = 1;
        for (size_t j = 0; j < s; ++j) {
            if (i != j) {
                // 1 + y in GF(2^m) flips the lowest bit of y.
                const int term = field.multiply(errorLocations[j], xiInverse);
                denominator = field.multiply(denominator, term ^ 1);
            }
        }
        // Distinct roots keep the denominator non-zero; guard anyway rather than throw.
        if (denominator == 0)
            return std::nullopt;
        result[i] = field.multiply(errorEvaluator.evaluateAt(xiInverse), field.inverse(denominator));
        if (field.GeneratorBase() != 0)
            result[i] = field.multiply(result[i], xiInverse);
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
