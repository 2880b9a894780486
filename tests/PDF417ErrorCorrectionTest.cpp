// The array-based PDF417 error correction against a reference built from the polynomial classes:
// the textbook algorithm (syndromes, Euclid, Chien search over the whole field, Forney) that the
// decoder replaced. On random blocks from clean to far beyond correction, and on random sequences,
// both must agree on success, on the corrected codewords and on the number of errors, except where
// the reference hands back a block that is still no codeword: the decoder refuses those.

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

bool isCodeword(const std::vector<int>& sequence, int n)
{
    const ModulusGF& field = ModulusGF::PDF417_GF();
    const ModulusPoly poly(field, sequence);
    for (int i = 1; i <= n; ++i)
        if (poly.evaluateAt(field.exp(i)) != 0)
            return false;
    return true;
}

struct Tally {
    int decodes = 0;
    int successes = 0;
};

void expectSameAsReference(const std::vector<int>& received, int n, std::span<const int> erasures, Tally& tally)
{
    ++tally.decodes;
    auto expected = referenceDecode(received, n);
    // The reference reports some blocks as corrected that are still no codeword (a locator whose
    // roots all lie in the block, with an evaluator of no lower degree); the decoder refuses them.
    if (expected && !isCodeword(expected->first, n))
        expected.reset();
    std::vector<int> corrected = received;
    int count = -1;
    const bool success = EC::ErrorCorrection().decode(corrected, n, erasures, count);
    ASSERT_EQ(success, expected.has_value()) << "length " << received.size() << ", " << n << " EC codewords";
    if (!success) {
        EXPECT_EQ(corrected, received) << "a failed decode leaves the codewords as they were";
        return;
    }
    ++tally.successes;
    EXPECT_EQ(corrected, expected->first);
    EXPECT_EQ(count, expected->second);
}

} // namespace

TEST(PDF417ErrorCorrection, AgreesWithTheReferenceFromCleanToBeyondCorrection)
{
    std::mt19937 random(929);
    Tally tally;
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
            expectSameAsReference(block, k, erasures, tally);
        }
    }
    // Short random sequences with few EC codewords succeed now and then by miscorrection, which
    // must agree too; so must odd counts, a count beyond the length and a single codeword.
    for (int trial = 0; trial < 3000; ++trial) {
        const int n = 1 + static_cast<int>(random() % 6);
        std::vector<int> sequence(1 + random() % 12);
        for (int& codeword : sequence)
            codeword = static_cast<int>(random() % 929);
        expectSameAsReference(sequence, n, {}, tally);
    }
    // Both kinds of outcome occur, so the comparison covers both.
    EXPECT_GT(tally.successes, tally.decodes / 20);
    EXPECT_LT(tally.successes, tally.decodes * 9 / 10);
}

TEST(PDF417ErrorCorrection, RefusesACorrectionThatLeavesNoCodeword)
{
    // With 4 EC codewords, the key equation gives this block a locator of degree 1, its root in the
    // block, and an evaluator of degree 1: changing that one codeword leaves non-zero syndromes.
    // (A fuzzer found the like in a block of 148.)
    const std::vector<int> received{871, 923, 257, 274, 367, 418, 181};
    const auto falseCorrection = referenceDecode(received, 4);
    ASSERT_TRUE(falseCorrection);
    EXPECT_FALSE(isCodeword(falseCorrection->first, 4));

    std::vector<int> block = received;
    int count = -1;
    EXPECT_FALSE(EC::ErrorCorrection().decode(block, 4, {}, count));
    EXPECT_EQ(block, received);
    EXPECT_EQ(count, -1);
}
