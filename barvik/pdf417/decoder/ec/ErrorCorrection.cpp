#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"

#include "barvik/pdf417/decoder/ec/ModulusGF.h"
#include "barvik/pdf417/decoder/ec/ModulusPoly.h"

namespace Barvik::PDF417::Internal::EC {

ErrorCorrection::ErrorCorrection() : field_(ModulusGF::PDF417_GF()) {}

bool ErrorCorrection::decode(std::span<int> received, int numECCodewords, std::span<const int> /*erasures*/,
                             int& errorLocationsCount) const
{
    const int length = static_cast<int>(received.size());
    if (numECCodewords < 0 || length > field_.Size() - 1)
        return false;
    for (const int codeword : received)
        if (codeword < 0 || codeword >= field_.Size())
            return false;

    const ModulusPoly poly(field_, std::vector<int>(received.begin(), received.end()));
    std::vector<int> syndromes(static_cast<size_t>(numECCodewords));
    bool error = false;
    for (int i = numECCodewords; i > 0; --i) {
        const int eval = poly.evaluateAt(field_.exp(i));
        syndromes[static_cast<size_t>(numECCodewords - i)] = eval;
        if (eval != 0)
            error = true;
    }
    if (!error) {
        errorLocationsCount = 0;
        return true;
    }

    const ModulusPoly syndrome(field_, std::move(syndromes));
    const auto sigmaOmega = runEuclideanAlgorithm(field_.buildMonomial(numECCodewords, 1), syndrome, numECCodewords);
    if (!sigmaOmega)
        return false;
    const auto& [sigma, omega] = *sigmaOmega;

    // Non-zero syndromes with no error location cannot be corrected.
    if (sigma.Degree() < 1)
        return false;
    const std::optional<std::vector<int>> errorLocations = findErrorLocations(sigma);
    if (!errorLocations)
        return false;
    const std::optional<std::vector<int>> errorMagnitudes = findErrorMagnitudes(omega, sigma, *errorLocations);
    if (!errorMagnitudes)
        return false;

    for (size_t i = 0; i < errorLocations->size(); ++i) {
        const int position = length - 1 - field_.log((*errorLocations)[i]);
        if (position < 0)
            return false;
        int& codeword = received[static_cast<size_t>(position)];
        codeword = field_.subtract(codeword, (*errorMagnitudes)[i]);
    }
    errorLocationsCount = static_cast<int>(errorLocations->size());
    return true;
}

std::optional<std::pair<ModulusPoly, ModulusPoly>> ErrorCorrection::runEuclideanAlgorithm(ModulusPoly a, ModulusPoly b,
                                                                                         int R) const
{
    // Assume a's degree is >= b's
    if (a.Degree() < b.Degree())
        std::swap(a, b);

    ModulusPoly rLast = a;
    ModulusPoly r = b;
    ModulusPoly tLast = field_.Zero();
    ModulusPoly t = field_.One();

    // Run Euclidean algorithm until r's degree is less than R/2
    while (r.Degree() >= R / 2) {
        ModulusPoly rLastLast = rLast;
        ModulusPoly tLastLast = tLast;
        rLast = r;
        tLast = t;

        // Divide rLastLast by rLast, with quotient in q and remainder in r
        if (rLast.isZero())
            return std::nullopt;
        r = rLastLast;
        ModulusPoly q = field_.Zero();
        const int denominatorLeadingTerm = rLast.getCoefficient(rLast.Degree());
        const int dltInverse = field_.inverse(denominatorLeadingTerm);
        while (r.Degree() >= rLast.Degree() && !r.isZero()) {
            const int degreeDiff = r.Degree() - rLast.Degree();
            const int scale = field_.multiply(r.getCoefficient(r.Degree()), dltInverse);
            q = q.add(field_.buildMonomial(degreeDiff, scale));
            r = r.subtract(rLast.multiplyByMonomial(degreeDiff, scale));
        }
        t = q.multiply(tLast).subtract(tLastLast).getNegative();
    }

    const int sigmaTildeAtZero = t.getCoefficient(0);
    if (sigmaTildeAtZero == 0)
        return std::nullopt;
    const int inverse = field_.inverse(sigmaTildeAtZero);
    return std::pair{t.multiply(inverse), r.multiply(inverse)};
}

std::optional<std::vector<int>> ErrorCorrection::findErrorLocations(const ModulusPoly& errorLocator) const
{
    // This is a direct application of Chien's search
    const int numErrors = errorLocator.Degree();
    std::vector<int> result;
    result.reserve(static_cast<size_t>(numErrors));
    for (int i = 1; i < field_.Size() && static_cast<int>(result.size()) < numErrors; ++i)
        if (errorLocator.evaluateAt(i) == 0)
            result.push_back(field_.inverse(i));
    if (static_cast<int>(result.size()) != numErrors)
        return std::nullopt;
    return result;
}

std::optional<std::vector<int>> ErrorCorrection::findErrorMagnitudes(const ModulusPoly& errorEvaluator, const ModulusPoly& errorLocator,
                                                      std::span<const int> errorLocations) const
{
    const int errorLocatorDegree = errorLocator.Degree();
    std::vector<int> formalDerivativeCoefficients(static_cast<size_t>(errorLocatorDegree));
    for (int i = 1; i <= errorLocatorDegree; ++i)
        formalDerivativeCoefficients[static_cast<size_t>(errorLocatorDegree - i)] =
            field_.multiply(i, errorLocator.getCoefficient(i));
    const ModulusPoly formalDerivative(field_, std::move(formalDerivativeCoefficients));

    // This is directly applying Forney's Formula
    std::vector<int> result;
    result.reserve(errorLocations.size());
    for (const int location : errorLocations) {
        const int xiInverse = field_.inverse(location);
        const int numerator = field_.subtract(0, errorEvaluator.evaluateAt(xiInverse));
        const int derivative = formalDerivative.evaluateAt(xiInverse);
        // A repeated root: no valid magnitude.
        if (derivative == 0)
            return std::nullopt;
        const int denominator = field_.inverse(derivative);
        result.push_back(field_.multiply(numerator, denominator));
    }
    return result;
}

} // namespace Barvik::PDF417::Internal::EC
