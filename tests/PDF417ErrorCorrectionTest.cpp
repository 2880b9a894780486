// The array-based PDF417 error correction against a reference built from the polynomial classes:
// the textbook algorithm (syndromes, Euclid, Chien search over the whole field, Forney) that the
// decoder replaced. On random blocks from clean to far beyond correction, and on random sequences,
// both must agree on success, on the corrected codewords and on the number of errors.

#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"
#include "barvik/pdf417/decoder/ec/ModulusGF.h"
#include "barvik/pdf417/decoder/ec/ModulusPoly.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <span>
#include <utility>
#include <vector>

using namespace Barvik::PDF417::Internal;
using EC::ModulusGF;
using EC::ModulusPoly;

namespace {

std::optional<std::pair<ModulusPoly, ModulusPoly>> referenceEuclid(const ModulusGF& field, ModulusPoly a, ModulusPoly b,
                                                                   int R)
{
    if (a.Degree() < b.Degree())
        std::swap(a, b);
    ModulusPoly rLast = a;
    ModulusPoly r = b;
    ModulusPoly tLast = field.Zero();
    ModulusPoly t = field.One();
    while (r.Degree() >= R / 2) {
        const ModulusPoly rLastLast = rLast;
        const ModulusPoly tLastLast = tLast;
        rLast = r;
        tLast = t;
        if (rLast.isZero())
            return std::nullopt;
        r = rLastLast;
        ModulusPoly q = field.Zero();
        const int dltInverse = field.inverse(rLast.getCoefficient(rLast.Degree()));
        while (r.Degree() >= rLast.Degree() && !r.isZero()) {
            const int degreeDiff = r.Degree() - rLast.Degree();
            const int scale = field.multiply(r.getCoefficient(r.Degree()), dltInverse);
            q = q.add(field.buildMonomial(degreeDiff, scale));
            r = r.subtract(rLast.multiplyByMonomial(degreeDiff, scale));
        }
        t = q.multiply(tLast).subtract(tLastLast).getNegative();
    }
    const int sigmaTildeAtZero = t.getCoefficient(0);
    if (sigmaTildeAtZero == 0)
        return std::nullopt;
    const int inverse = field.inverse(sigmaTildeAtZero);
    return std::pair{t.multiply(inverse), r.multiply(inverse)};
}

// Corrects a copy of `received`: the corrected codewords and the error count, or nothing.
std::optional<std::pair<std::vector<int>, int>> referenceDecode(std::vector<int> received, int n)
{
    const ModulusGF& field = ModulusGF::PDF417_GF();
    const int length = static_cast<int>(received.size());
    const ModulusPoly poly(field, received);
    std::vector<int> syndromes(static_cast<size_t>(n));
    bool error = false;
    for (int i = n; i > 0; --i) {
        syndromes[static_cast<size_t>(n - i)] = poly.evaluateAt(field.exp(i));
        error |= syndromes[static_cast<size_t>(n - i)] != 0;
    }
    if (!error)
        return std::pair{received, 0};
    const auto sigmaOmega = referenceEuclid(field, field.buildMonomial(n, 1), ModulusPoly(field, syndromes), n);
    if (!sigmaOmega || sigmaOmega->first.Degree() < 1)
        return std::nullopt;
    const auto& [sigma, omega] = *sigmaOmega;

    std::vector<int> locations;
    for (int i = 1; i < field.Size() && static_cast<int>(locations.size()) < sigma.Degree(); ++i)
        if (sigma.evaluateAt(i) == 0)
            locations.push_back(field.inverse(i));
    if (static_cast<int>(locations.size()) != sigma.Degree())
        return std::nullopt;

    std::vector<int> derivative(static_cast<size_t>(sigma.Degree()));
    for (int i = 1; i <= sigma.Degree(); ++i)
        derivative[static_cast<size_t>(sigma.Degree() - i)] = field.multiply(i, sigma.getCoefficient(i));
    const ModulusPoly formalDerivative(field, derivative);
    for (const int location : locations) {
        const int xiInverse = field.inverse(location);
        const int denominator = formalDerivative.evaluateAt(xiInverse);
        if (denominator == 0)
            return std::nullopt;
        const int magnitude = field.multiply(field.subtract(0, omega.evaluateAt(xiInverse)), field.inverse(denominator));
        const int position = length - 1 - field.log(location);
        if (position < 0)
            return std::nullopt;
        received[static_cast<size_t>(position)] = field.subtract(received[static_cast<size_t>(position)], magnitude);
    }
    return std::pair{received, static_cast<int>(locations.size())};
}

void expectSameAsReference(const std::vector<int>& received, int n, std::span<const int> erasures, int& successes)
{
    const auto expected = referenceDecode(received, n);
    std::vector<int> corrected = received;
    int count = -1;
    const bool success = EC::ErrorCorrection().decode(corrected, n, erasures, count);
    ASSERT_EQ(success, expected.has_value()) << "length " << received.size() << ", " << n << " EC codewords";
    if (!success) {
        EXPECT_EQ(corrected, received) << "a failed decode leaves the codewords as they were";
        return;
    }
    ++successes;
    EXPECT_EQ(corrected, expected->first);
    EXPECT_EQ(count, expected->second);
}

} // namespace

TEST(PDF417ErrorCorrection, AgreesWithTheReferenceFromCleanToBeyondCorrection)
{
    std::mt19937 random(929);
    int decodes = 0;
    int successes = 0;
    for (int level = 0; level <= 8; ++level) {
        const int k = 2 << level;
        for (int trial = 0; trial < (level < 6 ? 24 : 6); ++trial) {
            const int length = k + 1 + static_cast<int>(random() % static_cast<unsigned>(928 - k));
            std::vector<int> block(static_cast<size_t>(length - k));
            for (int& codeword : block)
                codeword = static_cast<int>(random() % 929);
            const std::vector<int> ec = PDF417ErrorCorrection::generateErrorCorrection(block, level);
            block.insert(block.end(), ec.begin(), ec.end());

            // 0 .. k errors, a third of them erasures: within capacity up to k / 2 (erasures
            // count like errors, as the decoder does not use their positions), beyond it after.
            const int errors = static_cast<int>(random() % static_cast<unsigned>(k + 1));
            std::vector<int> erasures;
            for (int e = 0; e < errors; ++e) {
                const int position = static_cast<int>(random() % static_cast<unsigned>(length));
                if (random() % 3 == 0) {
                    block[static_cast<size_t>(position)] = 0;
                    erasures.push_back(position);
                } else {
                    block[static_cast<size_t>(position)] =
                        (block[static_cast<size_t>(position)] + 1 + static_cast<int>(random() % 928)) % 929;
                }
            }
            expectSameAsReference(block, k, erasures, successes);
            ++decodes;
        }
    }
    // Short random sequences with few EC codewords succeed now and then by miscorrection, which
    // must agree too; so must odd counts, a count beyond the length and a single codeword.
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 1 + static_cast<int>(random() % 6);
        std::vector<int> sequence(1 + random() % 12);
        for (int& codeword : sequence)
            codeword = static_cast<int>(random() % 929);
        expectSameAsReference(sequence, n, {}, successes);
        ++decodes;
    }
    // Both kinds of outcome occur, so the comparison covers both.
    EXPECT_GT(successes, decodes / 20);
    EXPECT_LT(successes, decodes * 9 / 10);
}
