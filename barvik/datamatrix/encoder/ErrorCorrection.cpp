/*
 * Computes Reed-Solomon error correction codewords over GF(256). Tables built at compile time hold
 * the field's logarithms and a generator polynomial for each allowed count of error codewords.
 * createECCBlock divides one block's data by the matching polynomial. encodeECC200 splits the data
 * into interleaved blocks, runs each block through it and interleaves the results after the data.
 */
#include "barvik/datamatrix/encoder/ErrorCorrection.h"

#include "barvik/core/Exceptions.h"

#include <array>

namespace Barvik::Datamatrix::Encoder {

namespace {

constexpr int MODULO_VALUE = 0x12D;

struct Field {
    std::array<int, 256> log{};
    std::array<int, 255> alog{};
};

// alog[i] is 2 to the power i: each step doubles p and, once p reaches 256, XORs in MODULO_VALUE
// to clear bit 8. log inverts alog; log[0] stays unset, because multiply returns early on 0.
constexpr Field makeField()
{
    Field field;
    int p = 1;
    for (int i = 0; i < 255; ++i) {
        field.alog[static_cast<size_t>(i)] = p;
        field.log[static_cast<size_t>(p)] = i;
        p <<= 1;
        if (p >= 256)
            p ^= MODULO_VALUE;
    }
    return field;
}

constexpr Field FIELD = makeField();

constexpr int multiply(int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    // Exponents add modulo 255, the number of nonzero field elements.
    return FIELD.alog[static_cast<size_t>((FIELD.log[static_cast<size_t>(a)] + FIELD.log[static_cast<size_t>(b)]) % 255)];
}

// The only error codeword counts that have a generator; createECCBlock rejects any other count.
constexpr std::array<int, 16> FACTOR_SETS{5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
constexpr int MAX_FACTORS = 68;

// Coefficients c0..c(k-1) of (x - 2)(x - 2^2)...(x - 2^k), lowest degree first, leading 1 left out.
constexpr std::array<int, MAX_FACTORS> makeFactors(int k)
{
    std::array<int, MAX_FACTORS + 1> poly{};
    poly[0] = 1;
    for (int i = 1; i <= k; ++i) {
        const int root = FIELD.alog[static_cast<size_t>(i)];
        // Multiply by (x + root): new[j] = old[j - 1] + root * old[j].
        for (int j = i; j >= 1; --j)
            poly[static_cast<size_t>(j)] = poly[static_cast<size_t>(j - 1)] ^ multiply(poly[static_cast<size_t>(j)], root);
        // The constant term has no lower term to add, so it only takes the product.
        poly[0] = multiply(poly[0], root);
    }
    std::array<int, MAX_FACTORS> factors{};
    for (int j = 0; j < k; ++j)
        factors[static_cast<size_t>(j)] = poly[static_cast<size_t>(j)];
    return factors;
}

constexpr std::array<std::array<int, MAX_FACTORS>, FACTOR_SETS.size()> makeAllFactors()
{
    std::array<std::array<int, MAX_FACTORS>, FACTOR_SETS.size()> all{};
    for (size_t i = 0; i < FACTOR_SETS.size(); ++i)
        all[i] = makeFactors(FACTOR_SETS[i]);
    return all;
}

constexpr auto FACTORS = makeAllFactors();

static_assert(FACTORS[0][0] == 228 && FACTORS[0][1] == 48 && FACTORS[0][2] == 15 && FACTORS[0][3] == 111
              && FACTORS[0][4] == 62);

} // namespace

ByteArray ErrorCorrection::createECCBlock(std::span<const uint8_t> codewords, int numECWords)
{
    size_t table = FACTOR_SETS.size();
    for (size_t i = 0; i < FACTOR_SETS.size(); ++i)
        if (FACTOR_SETS[i] == numECWords)
            table = i;
    if (table == FACTOR_SETS.size())
        throw ArgumentException("Illegal number of error correction codewords specified: "
                                + std::to_string(numECWords));
    const auto& poly = FACTORS[table];
    const size_t k = static_cast<size_t>(numECWords);
    std::array<int, MAX_FACTORS> ecc{};
    // Shift-register division: m is the feedback from the top remainder coefficient, and each step
    // moves the remainder up one degree while adding m times the generator.
    for (const uint8_t c : codewords) {
        const int m = ecc[k - 1] ^ c;
        for (size_t j = k - 1; j > 0; --j)
            ecc[j] = ecc[j - 1] ^ multiply(m, poly[j]);
        ecc[0] = multiply(m, poly[0]);
    }
    ByteArray result(k);
    for (size_t j = 0; j < k; ++j)
        result[j] = static_cast<uint8_t>(ecc[k - 1 - j]);
    return result;
}

ByteArray ErrorCorrection::encodeECC200(std::span<const uint8_t> codewords, const SymbolInfo& symbolInfo)
{
    if (static_cast<int>(codewords.size()) != symbolInfo.dataCapacity)
        throw ArgumentException("The number of codewords does not match the selected symbol");
    ByteArray result(codewords.begin(), codewords.end());
    const int blockCount = symbolInfo.getInterleavedBlockCount();
    if (blockCount == 1) {
        const ByteArray ecc = createECCBlock(codewords, symbolInfo.errorCodewords);
        result.insert(result.end(), ecc.begin(), ecc.end());
        return result;
    }
    result.resize(static_cast<size_t>(symbolInfo.getCodewordCount()));
    const size_t dataCapacity = static_cast<size_t>(symbolInfo.dataCapacity);
    ByteArray blockData;
    for (int block = 0; block < blockCount; ++block) {
        blockData.clear();
        // Block b takes every blockCount-th data codeword starting at b; with 2 blocks, block 1
        // takes codewords 1, 3, 5 and so on.
        for (size_t d = static_cast<size_t>(block); d < dataCapacity; d += static_cast<size_t>(blockCount))
            blockData.push_back(codewords[d]);
        const ByteArray ecc = createECCBlock(blockData, symbolInfo.getErrorLengthForInterleavedBlock(block + 1));
        for (size_t e = 0; e < ecc.size(); ++e)
            result[dataCapacity + static_cast<size_t>(block) + e * static_cast<size_t>(blockCount)] = ecc[e];
    }
    return result;
}

} // namespace Barvik::Datamatrix::Encoder
