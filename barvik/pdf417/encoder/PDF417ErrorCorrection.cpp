/*
 * Computes error-correction codewords by a shift-register division by a generator polynomial mod
 * 929. There is one generator per level, and all nine are built together on the first call and
 * reused afterwards. generateErrorCorrection checks the level through
 * getErrorCorrectionCodewordCount before it indexes those tables.
 */
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"

#include <array>

namespace Barvik::PDF417::Internal::PDF417ErrorCorrection {

namespace {

constexpr int MODULUS = 929;
constexpr int MAX_LEVEL = 8;
// 2 << 8 = 512, the codeword count of the highest level and the size of every coefficient array.
constexpr size_t MAX_EC_CODEWORDS = size_t{2} << MAX_LEVEL;

using Coefficients = std::array<int, MAX_EC_CODEWORDS>;

// The generator polynomial (x - 3)(x - 3^2)...(x - 3^k) mod 929, k = 2^(level + 1): its
// coefficients lowest degree first, without the leading 1.
constexpr Coefficients generatorCoefficients(int level)
{
    // k = 2 << level: level 0 gives 2, level 8 gives 512.
    const int k = 2 << level;
    // g[i] is the coefficient of x^i; g[k] = 1 at the end.
    std::array<int, MAX_EC_CODEWORDS + 1> g{};
    g[0] = 1;
    int root = 1;
    for (int i = 1; i <= k; ++i) {
        root = root * 3 % MODULUS;
        // multiply by (x - root)
        for (int j = i; j >= 1; --j)
            g[static_cast<size_t>(j)] = (g[static_cast<size_t>(j - 1)] + MODULUS - root * g[static_cast<size_t>(j)] % MODULUS) % MODULUS;
        g[0] = (MODULUS - root * g[0] % MODULUS) % MODULUS;
    }
    Coefficients coefficients{};
    for (int i = 0; i < k; ++i)
        coefficients[static_cast<size_t>(i)] = g[static_cast<size_t>(i)];
    return coefficients;
}

// Level 0 is (x - 3)(x - 9) = x^2 - 12x + 27, and -12 mod 929 is 917.
static_assert(generatorCoefficients(0)[0] == 27 && generatorCoefficients(0)[1] == 917);

// Built once, on first use (too many steps for a compile-time table).
const std::array<Coefficients, MAX_LEVEL + 1>& ecCoefficients()
{
    static const std::array<Coefficients, MAX_LEVEL + 1> tables = [] {
        std::array<Coefficients, MAX_LEVEL + 1> result{};
        for (int level = 0; level <= MAX_LEVEL; ++level)
            result[static_cast<size_t>(level)] = generatorCoefficients(level);
        return result;
    }();
    return tables;
}

} // namespace

int getErrorCorrectionCodewordCount(int errorCorrectionLevel)
{
    if (errorCorrectionLevel < 0 || errorCorrectionLevel > MAX_LEVEL)
        throw ArgumentException("Error correction level must be between 0 and 8!");
    // Level 0 gives 2 codewords and level 8 gives 512.
    return 2 << errorCorrectionLevel;
}

int getRecommendedMinimumErrorCorrectionLevel(int n)
{
    if (n < 1)
        throw ArgumentException("n must be > 0");
    // Thresholds by codeword count: 40 gives level 2, 100 gives 3, and 863 still gives 5.
    if (n <= 40)
        return 2;
    if (n <= 160)
        return 3;
    if (n <= 320)
        return 4;
    if (n <= 863)
        return 5;
    throw WriterException("No recommendation possible");
}

std::vector<int> generateErrorCorrection(std::span<const int> dataCodewords, int errorCorrectionLevel)
{
    const int k = getErrorCorrectionCodewordCount(errorCorrectionLevel);
    const Coefficients& a = ecCoefficients()[static_cast<size_t>(errorCorrectionLevel)];
    std::vector<int> e(static_cast<size_t>(k));
    // e holds the running remainder, with e[k - 1] as its highest term; t1 is the feedback that
    // each data codeword pushes through all k coefficients.
    for (const int d : dataCodewords) {
        const int t1 = (d + e[static_cast<size_t>(k - 1)]) % MODULUS;
        for (int j = k - 1; j >= 1; --j) {
            const int t2 = (t1 * a[static_cast<size_t>(j)]) % MODULUS;
            e[static_cast<size_t>(j)] = (e[static_cast<size_t>(j - 1)] + MODULUS - t2) % MODULUS;
        }
        e[0] = (MODULUS - (t1 * a[0]) % MODULUS) % MODULUS;
    }
    std::vector<int> result;
    result.reserve(e.size());
    // Written highest degree first and negated mod 929, with 0 staying 0; empty data gives k
    // zeros.
    for (auto register_ = e.rbegin(); register_ != e.rend(); ++register_)
        result.push_back(*register_ != 0 ? MODULUS - *register_ : 0);
    return result;
}

} // namespace Barvik::PDF417::Internal::PDF417ErrorCorrection
