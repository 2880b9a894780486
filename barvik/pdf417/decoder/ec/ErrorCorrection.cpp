#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"

#include "barvik/common/LeafLoop.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace Barvik::PDF417::Internal::EC {

// Classic syndrome decoding: syndromes by Horner's rule, the key equation solved by the extended
// Euclidean algorithm (error locator sigma and evaluator omega), a Chien search over the block's
// own positions and Forney's formula for the error values. Everything works in place on plain
// arrays, allocated once per block, with integer arithmetic modulo 929 and the generator's
// exponent and logarithm tables: a block holds up to 928 codewords, 512 of them for error
// correction, where temporary polynomials would cost more than the arithmetic.

namespace {

constexpr unsigned FIELD_SIZE = 929; // a prime: the codeword values are the field's elements
constexpr int ORDER = 928;           // of the generator 3; also the longest block

struct Tables {
    std::array<unsigned, ORDER + 1> exp{}; // 3^i; 3^ORDER = 1 again, so ORDER - log needs no reduction
    std::array<int, FIELD_SIZE> log{};     // log[0] is never used
};

constexpr Tables makeTables()
{
    Tables tables;
    unsigned x = 1;
    for (size_t i = 0; i <= ORDER; ++i) {
        tables.exp[i] = x;
        if (i < ORDER)
            tables.log[x] = static_cast<int>(i);
        x = x * 3 % FIELD_SIZE;
    }
    return tables;
}

constexpr Tables TABLES = makeTables();

unsigned multiply(unsigned a, unsigned b)
{
    return a * b % FIELD_SIZE;
}

unsigned inverse(unsigned a) // a != 0
{
    return TABLES.exp[static_cast<size_t>(ORDER - TABLES.log[a])];
}

// 3^-exponent, for 0 <= exponent <= ORDER.
unsigned inversePower(int exponent)
{
    return TABLES.exp[static_cast<size_t>(ORDER - exponent)];
}

// Coefficients lowest degree first (only 0..degree are set), kept trimmed: the highest is non-zero
// except in the zero polynomial, {0} of degree 0. The Euclidean steps rely on exactly these
// degrees. No degree exceeds the number of error-correction codewords.
struct Polynomial {
    unsigned* c;
    int degree;

    bool isZero() const { return degree == 0 && c[0] == 0; }
    void trim()
    {
        while (degree > 0 && c[degree] == 0)
            --degree;
    }
    void setConstant(unsigned value)
    {
        c[0] = value;
        degree = 0;
    }
    void scale(unsigned factor)
    {
        for (int i = 0; i <= degree; ++i)
            c[i] = multiply(c[i], factor);
    }
};

// All working storage of one decode with n error-correction codewords, in one allocation: up to
// 928 codewords would make some 40 KB, too much for the stack of a browser or a worker thread.
class Workspace {
public:
    explicit Workspace(int n) : size_(static_cast<size_t>(n) + 1), storage_(size_ * 9)
    {
        for (size_t i = 0; i < polynomials_.size(); ++i)
            polynomials_[i] = Polynomial{storage_.data() + i * size_, 0};
    }

    Polynomial& remainder(size_t i) { return polynomials_[i]; }
    Polynomial& cofactor(size_t i) { return polynomials_[2 + i]; }
    Polynomial& quotient() { return polynomials_[4]; }
    Polynomial& derivative() { return polynomials_[5]; }
    unsigned* values() { return storage_.data() + 6 * size_; } // syndrome points, then Chien steps
    unsigned* terms() { return storage_.data() + 7 * size_; }  // Chien terms, then error magnitudes
    unsigned* locationLogs() { return storage_.data() + 8 * size_; }

private:
    size_t size_; // of each array: a polynomial of degree n
    std::vector<unsigned> storage_;
    std::array<Polynomial, 6> polynomials_{};
};

// The arithmetic kernels below are the decoder's whole cost in large blocks.

// One Horner step of every syndrome per codeword: syndrome j = syndrome j * point j + codeword.
// Advancing all of them together keeps their dependency chains independent.
BARVIK_LEAF_LOOP void accumulateSyndromes(unsigned* syndromes, const unsigned* points, size_t count,
                                                  std::span<const int> received)
{
    for (const int codeword : received) {
        const auto value = static_cast<unsigned>(codeword);
        for (size_t j = 0; j < count; ++j)
            syndromes[j] = (syndromes[j] * points[j] + value) % FIELD_SIZE;
    }
}

// target[j] -= scale * source[j] for j < count, with 0 < scale < FIELD_SIZE.
BARVIK_LEAF_LOOP void subtractScaled(unsigned* target, const unsigned* source, size_t count, unsigned scale)
{
    const unsigned negatedScale = FIELD_SIZE - scale;
    for (size_t j = 0; j < count; ++j)
        target[j] = (target[j] + negatedScale * source[j]) % FIELD_SIZE;
}

// The polynomial's value at x, by Horner's rule.
BARVIK_LEAF_LOOP unsigned evaluate(const Polynomial& p, unsigned x)
{
    unsigned value = 0;
    for (int i = p.degree; i >= 0; --i)
        value = (value * x + p.c[i]) % FIELD_SIZE;
    return value;
}

// The sum of the terms (not reduced), each term then multiplied by its step.
BARVIK_LEAF_LOOP unsigned sumAndStepTerms(unsigned* terms, const unsigned* steps, size_t count)
{
    unsigned sum = 0;
    for (size_t j = 0; j < count; ++j) {
        sum += terms[j];
        terms[j] = terms[j] * steps[j] % FIELD_SIZE;
    }
    return sum;
}

// The extended Euclidean algorithm on x^n and the syndrome polynomial (in remainder 1 on entry),
// stopped once the remainder's degree is below n / 2: the remainder is then omega and the
// cofactor sigma, both scaled so that sigma(0) = 1. Null when the algorithm breaks down.
std::pair<Polynomial*, Polynomial*> runEuclideanAlgorithm(Workspace& work, int n)
{
    Polynomial* rLast = &work.remainder(0);
    Polynomial* r = &work.remainder(1);
    Polynomial* tLast = &work.cofactor(0);
    Polynomial* t = &work.cofactor(1);
    Polynomial& quotient = work.quotient();
    std::fill_n(rLast->c, n, 0u);
    rLast->c[n] = 1;
    rLast->degree = n;
    tLast->setConstant(0);
    t->setConstant(1);

    while (r->degree >= n / 2) {
        // Step on: the remainder becomes the divisor, and r and t take the ones before it.
        std::swap(rLast, r);
        std::swap(tLast, t);
        if (rLast->isZero())
            return {}; // the syndromes are consistent with too many errors

        // r = r mod rLast by long division, collecting the quotient; each step lowers r's degree.
        const int divisorDegree = rLast->degree;
        const unsigned leadInverse = inverse(rLast->c[divisorDegree]);
        quotient.degree = std::max(r->degree - divisorDegree, 0);
        std::fill_n(quotient.c, quotient.degree + 1, 0u);
        while (r->degree >= divisorDegree && !r->isZero()) {
            const int shift = r->degree - divisorDegree;
            const unsigned scale = multiply(r->c[r->degree], leadInverse);
            quotient.c[shift] = scale;
            subtractScaled(r->c + shift, rLast->c, static_cast<size_t>(divisorDegree) + 1, scale);
            r->trim();
        }
        quotient.trim();

        // t = (the t before tLast, held in t) - quotient * tLast. Its degree is n minus the
        // divisor's, so it fits; the check only keeps the arrays safe.
        const int productDegree = quotient.degree + tLast->degree;
        if (productDegree > n)
            return {};
        if (productDegree > t->degree) {
            std::fill(t->c + t->degree + 1, t->c + productDegree + 1, 0u);
            t->degree = productDegree;
        }
        for (int i = 0; i <= quotient.degree; ++i) {
            if (quotient.c[i] != 0)
                subtractScaled(t->c + i, tLast->c, static_cast<size_t>(tLast->degree) + 1, quotient.c[i]);
        }
        t->trim();
    }

    if (t->c[0] == 0)
        return {};
    const unsigned scale = inverse(t->c[0]);
    t->scale(scale);
    r->scale(scale);
    return {t, r};
}

// Chien search over the block's own positions only: location 3^e is the codeword e places from
// the block's end, and sigma has a root at 3^-e for each error. A root beyond the block could not
// be corrected anyway. sigma(3^-e) is the sum of the terms sigma_j 3^(-je), each of which steps
// on by 3^-j from one e to the next. Returns the number of locations found (their logarithms e in
// work.locationLogs()); a polynomial has no more roots than its degree.
int findErrorLocations(const Polynomial& sigma, int length, Workspace& work)
{
    unsigned* locationLogs = work.locationLogs();
    const int numErrors = sigma.degree;
    if (numErrors == 1) { // sigma = 1 + s x has the single root -1 / s, location -s
        const int locationLog = TABLES.log[FIELD_SIZE - sigma.c[1]];
        if (locationLog >= length)
            return 0;
        locationLogs[0] = static_cast<unsigned>(locationLog);
        return 1;
    }

    unsigned* terms = work.terms();
    unsigned* steps = work.values();
    size_t termCount = 0;
    for (int j = 1; j <= numErrors; ++j) {
        if (sigma.c[j] == 0)
            continue;
        terms[termCount] = sigma.c[j];
        steps[termCount] = inversePower(j % ORDER);
        ++termCount;
    }
    int found = 0;
    for (int e = 0; e < length && found < numErrors; ++e) {
        if ((sigma.c[0] + sumAndStepTerms(terms, steps, termCount)) % FIELD_SIZE == 0)
            locationLogs[found++] = static_cast<unsigned>(e);
    }
    return found;
}

} // namespace

bool ErrorCorrection::decode(std::span<int> received, int numECCodewords, std::span<const int> /*erasures*/,
                             int& errorLocationsCount) const
{
    const int length = static_cast<int>(received.size());
    if (numECCodewords < 0 || numECCodewords > ORDER || length > ORDER)
        return false;
    for (const int codeword : received) {
        if (codeword < 0 || codeword >= static_cast<int>(FIELD_SIZE))
            return false;
    }
    const int n = numECCodewords;

    // Syndrome i - 1 is the block's value at 3^i, i = 1..n, the first codeword being the highest
    // coefficient; together they are the syndrome polynomial, lowest degree first.
    Workspace work(n);
    Polynomial& syndromes = work.remainder(1);
    unsigned* points = work.values();
    for (int i = 0; i < n; ++i)
        points[i] = TABLES.exp[static_cast<size_t>(i) + 1];
    accumulateSyndromes(syndromes.c, points, static_cast<size_t>(n), received); // zeros to start with
    syndromes.degree = std::max(n - 1, 0);
    syndromes.trim();
    if (syndromes.isZero()) {
        errorLocationsCount = 0;
        return true;
    }

    const auto [sigma, omega] = runEuclideanAlgorithm(work, n);
    // Non-zero syndromes with no error location cannot be corrected.
    if (!sigma || sigma->degree < 1)
        return false;
    // The error values found by Forney's formula make up an evaluator of lower degree than the
    // locator; where omega is not, they would leave non-zero syndromes, a block "corrected" into
    // one that is still not a codeword.
    if (omega->degree >= sigma->degree)
        return false;
    const int numErrors = sigma->degree;
    if (findErrorLocations(*sigma, length, work) != numErrors)
        return false; // roots missing or outside the block
    const unsigned* locationLogs = work.locationLogs();

    // Forney's formula: the error at location X is -omega(1/X) / sigma'(1/X).
    Polynomial& derivative = work.derivative();
    derivative.degree = numErrors - 1;
    for (int i = 1; i <= numErrors; ++i)
        derivative.c[i - 1] = multiply(static_cast<unsigned>(i), sigma->c[i]);
    unsigned* magnitudes = work.terms();
    for (int i = 0; i < numErrors; ++i) {
        const unsigned xInverse = inversePower(static_cast<int>(locationLogs[i]));
        const unsigned denominator = evaluate(derivative, xInverse);
        if (denominator == 0)
            return false; // a repeated root, which distinct locations rule out
        magnitudes[i] = multiply((FIELD_SIZE - evaluate(*omega, xInverse)) % FIELD_SIZE, inverse(denominator));
    }

    for (int i = 0; i < numErrors; ++i) {
        int& codeword = received[static_cast<size_t>(length - 1) - locationLogs[i]];
        codeword = static_cast<int>((static_cast<unsigned>(codeword) + FIELD_SIZE - magnitudes[i]) % FIELD_SIZE);
    }
    errorLocationsCount = numErrors;
    return true;
}

} // namespace Barvik::PDF417::Internal::EC
