/*
 * Tests the Galois field arithmetic, the polynomials built on it, and the Reed-Solomon encoder and
 * decoder over every predefined field. Helpers make random codewords by encoding random data, then
 * XOR errors into distinct positions; referenceDecode is a polynomial-based decoder whose verdict
 * and output the library decoder must match. The decoder tests check correction up to half the
 * parity, refusal beyond it, refusal instead of exceptions on malformed input, and one freshly
 * built field shared by several threads.
 */
#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/GenericGFPoly.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"
#include "barvik/core/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Barvik;
using namespace Barvik::Common::ReedSolomon;

namespace {

// Pairs a field with a name for SCOPED_TRACE; the reference points at the object a GenericGF
// accessor returns, which is the same object on every call.
struct NamedField {
    const char* name;
    const GenericGF& field;
};

// Each distinct predefined field once; AZTEC_DATA_8 and MAXICODE_FIELD_64 are left out, as they
// return the same objects as DATA_MATRIX_FIELD_256 and AZTEC_DATA_6.
std::vector<NamedField> allFields()
{
    return {{"AZTEC_DATA_12", GenericGF::AZTEC_DATA_12()}, {"AZTEC_DATA_10", GenericGF::AZTEC_DATA_10()},
            {"AZTEC_DATA_6", GenericGF::AZTEC_DATA_6()},   {"AZTEC_PARAM", GenericGF::AZTEC_PARAM()},
            {"QR_CODE_FIELD_256", GenericGF::QR_CODE_FIELD_256()},
            {"DATA_MATRIX_FIELD_256", GenericGF::DATA_MATRIX_FIELD_256()}};
}

// A codeword of `dataCount` random symbols plus `ecCount` parity symbols.
std::vector<int> randomCodeword(const GenericGF& field, int dataCount, int ecCount, std::mt19937& rng)
{
    std::uniform_int_distribution<int> symbol(0, field.Size() - 1);
    std::vector<int> codeword(static_cast<size_t>(dataCount + ecCount));
    for (int i = 0; i < dataCount; ++i)
        codeword[static_cast<size_t>(i)] = symbol(rng);
    // The vector starts all zero; encode fills its last ecCount entries with parity computed from
    // the first dataCount, as KnownCodewords shows.
    ReedSolomonEncoder(field).encode(codeword, ecCount);
    return codeword;
}

// Adds a non-zero error to `count` distinct positions.
void corrupt(std::vector<int>& codeword, int count, int fieldSize, std::mt19937& rng)
{
    // XOR is addition in GF(2^m), and an error drawn from 1..Size - 1 always changes the entry;
    // the set keeps positions distinct, so count must not exceed the codeword's length or the loop
    // never ends.
    std::uniform_int_distribution<size_t> position(0, codeword.size() - 1);
    std::uniform_int_distribution<int> error(1, fieldSize - 1);
    std::set<size_t> used;
    while (static_cast<int>(used.size()) < count) {
        const size_t at = position(rng);
        if (used.insert(at).second)
            codeword[at] ^= error(rng);
    }
}


// The textbook decoder on GenericGFPoly (syndromes by evaluation, the Euclidean algorithm by
// polynomial division, a Chien search over every field element, Forney's formula), which the
// library's array-based decoder must agree with block for block.
bool referenceDecode(const GenericGF& field, std::vector<int>& received, int twoS)
{
    // Coefficients are highest degree first, so the block's last entry is the constant term.
    const GenericGFPoly block(field, received);
    std::vector<int> syndromeCoefficients(static_cast<size_t>(twoS));
    // Syndrome i is the block evaluated at alpha^(i + generator base); storing it at twoS - 1 - i
    // makes syndrome 0 the constant term, and the modulo keeps the exponent inside the exp table,
    // whose indices end at Size - 1.
    for (int i = 0; i < twoS; ++i)
        syndromeCoefficients[static_cast<size_t>(twoS - 1 - i)] =
            block.evaluateAt(field.exp((i + field.GeneratorBase()) % (field.Size() - 1)));
    const GenericGFPoly syndrome(field, syndromeCoefficients);
    // All syndromes zero: the block is already a codeword and stays unchanged.
    if (syndrome.isZero())
        return true;

    // Extended Euclidean algorithm on x^twoS and the syndrome polynomial: r runs through the
    // remainders and t through the multipliers of the syndrome, stopping once r has degree below
    // twoS / 2, when t is the error locator and r the evaluator up to one common factor.
    GenericGFPoly rLast = field.buildMonomial(twoS, 1);
    GenericGFPoly r = syndrome;
    GenericGFPoly tLast = field.Zero();
    GenericGFPoly t = field.One();
    while (r.Degree() >= twoS / 2) {
        // A zero remainder before the stop means no locator of allowed degree exists.
        if (r.isZero())
            return false;
        GenericGFPoly rLastLast = std::move(rLast);
        GenericGFPoly tLastLast = std::move(tLast);
        rLast = r;
        tLast = t;
        const auto [quotient, remainder] = rLastLast.divide(rLast);
        r = remainder;
        t = quotient.multiply(tLast).addOrSubtract(tLastLast);
        // Each remainder must lose degree; otherwise the loop would not make progress, and the
        // block is refused.
        if (r.Degree() >= rLast.Degree())
            return false;
    }
    // Scaling by the inverse of t(0) gives sigma(0) = 1, the form a locator has; t(0) = 0 cannot
    // be scaled and means no valid locator.
    if (t.getCoefficient(0) == 0)
        return false;
    const int scale = field.inverse(t.getCoefficient(0));
    const GenericGFPoly sigma = t.multiply(scale);
    const GenericGFPoly omega = r.multiply(scale);
    // An evaluator of degree at least the locator's cannot come from correctable errors.
    if (omega.Degree() >= sigma.Degree())
        return false;

    std::vector<int> locations;
    // Chien search: each non-zero element i with sigma(i) = 0 is the inverse of an error locator X
    // = alpha^k, where k counts positions from the end of the block.
    for (int i = 1; i < field.Size(); ++i) {
        if (sigma.evaluateAt(i) == 0)
            locations.push_back(field.inverse(i));
    }
    // A locator of degree d needs exactly d roots in the field; fewer means the errors cannot be
    // placed.
    if (locations.empty() || static_cast<int>(locations.size()) != sigma.Degree())
        return false;
    // Corrections go to a copy, so a refused block leaves received unchanged, which
    // AgreesWithTheTextbookDecoder relies on.
    std::vector<int> corrected = received;
    for (size_t i = 0; i < locations.size(); ++i) {
        // Forney's formula: the magnitude is omega(Xi^-1) divided by the product over the other
        // locators of (1 - Xj Xi^-1); in characteristic 2 that difference is an XOR with 1.
        const int xiInverse = field.inverse(locations[i]);
        int denominator = 1;
        for (size_t j = 0; j < locations.size(); ++j) {
            if (i != j)
                denominator = field.multiply(denominator, field.multiply(locations[j], xiInverse) ^ 1);
        }
        if (denominator == 0)
            return false;
        int magnitude = field.multiply(omega.evaluateAt(xiInverse), field.inverse(denominator));
        // With a non-zero generator base the magnitude takes one more factor of Xi^-1.
        if (field.GeneratorBase() != 0)
            magnitude = field.multiply(magnitude, xiInverse);
        // log(X) counts from the last entry, log 0 being the last and log 2 the third from the
        // end; a root can point before the first entry of a short block, and that is refused.
        const long position = static_cast<long>(received.size()) - 1 - field.log(locations[i]);
        if (position < 0)
            return false;
        corrected[static_cast<size_t>(position)] ^= magnitude;
    }
    received = corrected;
    return true;
}
} // namespace

TEST(GenericGFTest, QrFieldTables)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    // Powers of alpha = 2: doubling up to 128, then 256 is reduced by the primitive 0x11D, 256 XOR
    // 0x11D = 0x1D = 29, and doubling goes on to 58, 116 and 232.
    const std::vector<int> expectedStart{1, 2, 4, 8, 16, 32, 64, 128, 29, 58, 116, 232};
    for (size_t i = 0; i < expectedStart.size(); ++i)
        EXPECT_EQ(field.exp(static_cast<int>(i)), expectedStart[i]) << i;
    // 3 is alpha^25 here, the same power ToString prints as a^25.
    EXPECT_EQ(field.log(3), 25);
    // ToString shows the primitive polynomial in hex and the field size.
    EXPECT_EQ(field.ToString(), "GF(0x11D,256)");
    EXPECT_EQ(field.GeneratorBase(), 0);
}

TEST(GenericGFTest, ArithmeticInEveryField)
{
    for (const auto& [name, field] : allFields()) {
        SCOPED_TRACE(name);
        const int size = field.Size();
        // For every non-zero a, a times its inverse is 1 and exp undoes log; exp(Size - 1) = 1
        // because alpha has order Size - 1.
        EXPECT_EQ(field.inverse(1), 1);
        EXPECT_EQ(field.exp(size - 1), 1);
        for (int a = 1; a < size; ++a) {
            ASSERT_EQ(field.multiply(a, field.inverse(a)), 1) << a;
            ASSERT_EQ(field.exp(field.log(a)), a) << a;
        }
        EXPECT_EQ(field.multiply(0, 5 % size), 0);
        // Addition and subtraction are both XOR: 5 ^ 3 = 6.
        EXPECT_EQ(GenericGF::addOrSubtract(5, 3), 6);
    }
    EXPECT_EQ(GenericGF::AZTEC_DATA_12().ToString(), "GF(0x1069,4096)");
    EXPECT_EQ(GenericGF::AZTEC_PARAM().ToString(), "GF(0x13,16)");
}

TEST(GenericGFTest, AliasesAreTheSameObject)
{
    // Accessors under two names return one object, and repeated calls return the same one.
    EXPECT_EQ(&GenericGF::AZTEC_DATA_8(), &GenericGF::DATA_MATRIX_FIELD_256());
    EXPECT_EQ(&GenericGF::MAXICODE_FIELD_64(), &GenericGF::AZTEC_DATA_6());
    EXPECT_EQ(&GenericGF::QR_CODE_FIELD_256(), &GenericGF::QR_CODE_FIELD_256());
    EXPECT_NE(&GenericGF::QR_CODE_FIELD_256(), &GenericGF::DATA_MATRIX_FIELD_256());

    // Two fields with equal parameters are still different fields.
    const GenericGFPoly qr(GenericGF::QR_CODE_FIELD_256(), {1, 2});
    const GenericGFPoly dm(GenericGF::DATA_MATRIX_FIELD_256(), {1, 2});
    // Each operation must throw ArgumentException with this message; another exception type
    // escapes the catch and fails the test, and returning normally is reported by ADD_FAILURE.
    for (const auto& operation : std::vector<std::function<void()>>{[&] { (void)qr.addOrSubtract(dm); },
                                                                     [&] { (void)qr.multiply(dm); },
                                                                     [&] { (void)qr.divide(dm); }}) {
        try {
            operation();
            ADD_FAILURE() << "mixing fields did not throw";
        } catch (const ArgumentException& e) {
            EXPECT_STREQ(e.what(), "GenericGFPolys do not have same GenericGF field");
        }
    }
}

TEST(GenericGFTest, RejectsImpossibleFields)
{
    struct Case {
        int primitive;
        int size;
        int genBase;
    };
    const Case cases[] = {
        {0x11D, 0, 0},       // no elements: would divide by zero
        {0x3, 1, 0},         // GF(1) does not exist
        {0x11D, 100, 0},     // not a power of two
        {0x11D, -256, 0},    // negative
        {0x11D, 1 << 20, 0}, // would build a giant table
        {0x1D, 256, 0},      // degree below m
        {0x21D, 256, 0},     // degree above m
        {0x11B, 256, 0},     // irreducible but not primitive: x has order 51
        {0x11D, 256, -1},    // generator base outside the field
        {0x11D, 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "primitive " << c.primitive << " size " << c.size << " base " << c.genBase);
        EXPECT_THROW(GenericGF(c.primitive, c.size, c.genBase), ArgumentException);
    }
    // A caller's own valid field works like the predefined ones.
    const GenericGF own(0x11D, 256, 0);
    EXPECT_EQ(own.log(3), 25);
    EXPECT_EQ(GenericGF(0x3, 2, 0).exp(1), 1); // GF(2): alpha = 1
}

TEST(GenericGFTest, MisuseThrows)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    // log and inverse of 0 do not exist, and they throw different exception types.
    EXPECT_THROW((void)field.log(0), ArgumentException);
    EXPECT_THROW((void)field.inverse(0), ArithmeticException);
    // Indices outside 0..Size - 1 throw out_of_range for exp, log and multiply alike; 256 is one
    // past the last element.
    EXPECT_THROW((void)field.exp(256), std::out_of_range);
    EXPECT_THROW((void)field.exp(-1), std::out_of_range);
    EXPECT_THROW((void)field.log(256), std::out_of_range);
    EXPECT_THROW((void)field.multiply(300, 2), std::out_of_range);
    EXPECT_THROW((void)field.buildMonomial(-1, 1), ArgumentException);
    // A polynomial needs at least one coefficient, and each must be a field element.
    EXPECT_THROW(GenericGFPoly(field, {}), ArgumentException);
    EXPECT_THROW(GenericGFPoly(field, {1, 256}), std::out_of_range);
    const GenericGFPoly poly(field, {1, 2});
    EXPECT_THROW((void)poly.multiplyByMonomial(-1, 1), ArgumentException);
    try {
        (void)poly.divide(field.Zero());
        ADD_FAILURE() << "division by zero did not throw";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Divide by 0");
    }
}

TEST(GenericGFPolyTest, Construction)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    // Leading zeros are stripped, so {0, 0, 5, 0} becomes 5x, and an all-zero list becomes the
    // single coefficient 0.
    EXPECT_EQ(GenericGFPoly(field, {0, 0, 5, 0}).Coefficients(), (std::vector<int>{5, 0}));
    EXPECT_EQ(GenericGFPoly(field, {0, 0, 0}).Coefficients(), (std::vector<int>{0}));
    EXPECT_TRUE(GenericGFPoly(field, {0, 0, 0}).isZero());
    const GenericGFPoly poly(field, {3, 0, 7});
    EXPECT_EQ(poly.Degree(), 2);
    // Coefficients are listed highest degree first, while getCoefficient counts from the constant
    // term.
    EXPECT_EQ(poly.getCoefficient(0), 7);
    EXPECT_EQ(poly.getCoefficient(2), 3);
    // A monomial with coefficient 0 is the zero polynomial, not a degree-3 term.
    EXPECT_EQ(field.buildMonomial(3, 0).Coefficients(), (std::vector<int>{0}));
    EXPECT_EQ(field.buildMonomial(2, 9).Coefficients(), (std::vector<int>{9, 0, 0}));
}

TEST(GenericGFPolyTest, ArithmeticAgreesWithEvaluation)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    const GenericGFPoly a(field, {3, 0, 7, 1});
    const GenericGFPoly b(field, {1, 200});
    // At 0 only the constant term is left; at 1 every power is 1, so the value is the XOR of all
    // coefficients.
    EXPECT_EQ(a.evaluateAt(0), 1);
    EXPECT_EQ(a.evaluateAt(1), 3 ^ 7 ^ 1);
    for (int x : {2, 3, 77, 255}) {
        SCOPED_TRACE(x);
        // Sum, product and scalar product must agree point by point with the field operations on
        // the values.
        EXPECT_EQ(a.addOrSubtract(b).evaluateAt(x), a.evaluateAt(x) ^ b.evaluateAt(x));
        EXPECT_EQ(a.multiply(b).evaluateAt(x), field.multiply(a.evaluateAt(x), b.evaluateAt(x)));
        EXPECT_EQ(a.multiply(9).evaluateAt(x), field.multiply(a.evaluateAt(x), 9));
    }
    // Every polynomial is its own negative, so a + a is zero.
    EXPECT_TRUE(a.addOrSubtract(a).isZero());
    EXPECT_TRUE(a.multiply(0).isZero());

    const auto [quotient, remainder] = a.divide(b);
    EXPECT_LT(remainder.Degree(), b.Degree());
    // Division obeys a = quotient times b plus remainder, with the remainder's degree below b's.
    EXPECT_EQ(quotient.multiply(b).addOrSubtract(remainder).Coefficients(), a.Coefficients());
}

TEST(GenericGFPolyTest, ToString)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    // 3 = alpha^25 prints as a^25 and 2 = alpha as a, a coefficient of 1 is left off and zero
    // terms are skipped; the zero polynomial prints as an empty string.
    EXPECT_EQ(GenericGFPoly(field, {3, 0, 2, 1}).ToString(), "a^25x^3 + ax + 1");
    EXPECT_EQ(GenericGFPoly(field, {1, 1}).ToString(), "x + 1");
    EXPECT_EQ(GenericGFPoly(field, {0}).ToString(), "");
}

TEST(ReedSolomonEncoderTest, KnownCodewords)
{
    // The 1-M QR symbol for "01234567" and the 10x10 Data Matrix symbol for "123456".
    std::vector<int> qr{0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                        0x11, 0xEC, 0x11, 0,    0,    0,    0,    0,    0,    0,    0,    0,    0};
    // 16 data codewords and 10 parity; the 10 trailing zeros are overwritten with the parity.
    ReedSolomonEncoder(GenericGF::QR_CODE_FIELD_256()).encode(qr, 10);
    EXPECT_EQ(std::vector<int>(qr.end() - 10, qr.end()),
              (std::vector<int>{0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55}));

    // 3 data codewords and 5 parity.
    std::vector<int> dm{142, 164, 186, 0, 0, 0, 0, 0};
    ReedSolomonEncoder(GenericGF::DATA_MATRIX_FIELD_256()).encode(dm, 5);
    EXPECT_EQ(dm, (std::vector<int>{142, 164, 186, 114, 25, 5, 88, 102}));
}

TEST(ReedSolomonEncoderTest, ParityFillsExactlyTheLastEntries)
{
    // All-zero data has an all-zero remainder, stripped to one coefficient: the rest is padding.
    std::vector<int> block(20, 0);
    // The last 8 entries start as 0x55, so any entry that encode leaves alone would show in the
    // comparison.
    std::fill(block.begin() + 12, block.end(), 0x55);
    ReedSolomonEncoder(GenericGF::QR_CODE_FIELD_256()).encode(block, 8);
    EXPECT_EQ(block, std::vector<int>(20, 0));

    ReedSolomonEncoder encoder(GenericGF::QR_CODE_FIELD_256());
    std::vector<int> tooFew{1, 2, 3};
    try {
        // Zero parity entries is refused, and so is parity that takes the whole block and leaves
        // no data.
        encoder.encode(tooFew, 0);
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "No error correction bytes");
    }
    try {
        encoder.encode(tooFew, 3);
        ADD_FAILURE();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "No data bytes provided");
    }
}

TEST(ReedSolomonDecoderTest, CorrectsUpToHalfTheParityInEveryField)
{
    std::mt19937 rng(1234);
    for (const auto& [name, field] : allFields()) {
        SCOPED_TRACE(name);
        // The parity count is even and at most 20: AZTEC_PARAM, with 16 elements, gets 8, the
        // larger fields 20; dataCount keeps the block within Size - 1 entries, so AZTEC_PARAM's
        // block is 7 + 8 = 15 and the others 40 + 20 = 60.
        const int ecCount = std::min(field.Size() / 2, 20) & ~1;
        const int dataCount = std::min(field.Size() - 1 - ecCount, 40);
        const ReedSolomonDecoder decoder(field);
        // From no errors up to ecCount / 2, every block must come back exactly as encoded.
        for (int errors = 0; errors <= ecCount / 2; ++errors) {
            SCOPED_TRACE(testing::Message() << errors << " errors");
            for (int trial = 0; trial < 5; ++trial) {
                const std::vector<int> original = randomCodeword(field, dataCount, ecCount, rng);
                std::vector<int> received = original;
                corrupt(received, errors, field.Size(), rng);
                ASSERT_TRUE(decoder.decode(received, ecCount));
                ASSERT_EQ(received, original);
            }
        }
    }
}

TEST(ReedSolomonDecoderTest, TooManyErrorsAreNotMistakenForTheOriginal)
{
    std::mt19937 rng(99);
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    const ReedSolomonDecoder decoder(field);
    int failures = 0;
    for (int trial = 0; trial < 50; ++trial) {
        const std::vector<int> original = randomCodeword(field, 30, 16, rng);
        std::vector<int> received = original;
        // Nine errors are one more than 16 parity entries can correct, so at least 45 of the 50
        // blocks must be refused.
        corrupt(received, 9, field.Size(), rng);
        if (!decoder.decode(received, 16))
            ++failures;
        else
            EXPECT_NE(received, original); // a rare miscorrection lands on another codeword
    }
    EXPECT_GE(failures, 45);
}

TEST(ReedSolomonDecoderTest, SingleErrorAndCleanBlocks)
{
    std::mt19937 rng(7);
    const GenericGF& field = GenericGF::DATA_MATRIX_FIELD_256();
    const ReedSolomonDecoder decoder(field);
    const std::vector<int> original = randomCodeword(field, 10, 6, rng);
    for (size_t position = 0; position < original.size(); ++position) {
        std::vector<int> received = original;
        // 0x3C is a non-zero error; every position, parity included, must be corrected.
        received[position] ^= 0x3C;
        ASSERT_TRUE(decoder.decode(received, 6)) << position;
        ASSERT_EQ(received, original) << position;
    }
    std::vector<int> clean = original;
    // A clean block decodes as success and stays unchanged.
    EXPECT_TRUE(decoder.decode(clean, 6));
    EXPECT_EQ(clean, original);
}

TEST(ReedSolomonDecoderTest, SyndromesBelowHalfTheParityFail)
{
    // The error pattern is a multiple of (x - alpha^t)...(x - alpha^(2t-1)), so the upper t
    // syndromes vanish and the lower ones do not: the syndrome polynomial starts with degree
    // below t, the Euclidean algorithm has nothing to do and locates no error. t+1 errors are
    // beyond correction, so the block must be reported as uncorrectable, not as clean.
    for (const auto& [name, field] : allFields()) {
        SCOPED_TRACE(name);
        const int twoS = 8;
        const int t = twoS / 2;
        std::mt19937 rng(5);
        const std::vector<int> original = randomCodeword(field, 12, twoS, rng);

        // In characteristic 2 the factor x - alpha^j has coefficients {1, alpha^j}; multiplying
        // the t factors for j = t..2t - 1 gives a degree-t pattern whose roots are exactly the
        // upper syndrome points.
        GenericGFPoly pattern = field.One();
        for (int i = t; i < twoS; ++i)
            pattern = pattern.multiply(GenericGFPoly(field, {1, field.exp(i + field.GeneratorBase())}));
        ASSERT_EQ(pattern.Degree(), t);

        std::vector<int> received = original;
        const auto& errors = pattern.Coefficients();
        // The pattern's coefficients are XORed onto the last t + 1 entries, lining its constant
        // term up with the block's last entry, so the block's polynomial changes by exactly the
        // pattern.
        for (size_t i = 0; i < errors.size(); ++i)
            received[received.size() - errors.size() + i] ^= errors[i];
        // Confirm the crafted shape: upper syndromes zero, some lower one non-zero.
        const GenericGFPoly receivedPoly(field, received);
        bool lowerNonZero = false;
        for (int i = 0; i < twoS; ++i) {
            const int syndrome = receivedPoly.evaluateAt(field.exp(i + field.GeneratorBase()));
            if (i >= t)
                ASSERT_EQ(syndrome, 0) << i;
            else
                lowerNonZero |= syndrome != 0;
        }
        ASSERT_TRUE(lowerNonZero);

        // The decoder must refuse this block rather than report it clean.
        EXPECT_FALSE(ReedSolomonDecoder(field).decode(received, twoS));
    }
}

TEST(ReedSolomonDecoderTest, NeverReportsAnInconsistentBlockAsCorrected)
{
    // Beyond correction, yet the Euclidean algorithm yields a degree-1 locator whose root lies
    // inside the block; the evaluator has degree 1 too, so the "corrected" block would still
    // fail its syndromes. Found by fuzzing.
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    // 65 entries with 4 parity entries, so at most 2 errors are correctable.
    std::vector<int> block(65, 0);
    block[1] = 0x26;
    block[2] = 0x08;
    block[3] = 0x0A;
    block[5] = 0x07;
    block[7] = 0x2E;
    block[64] = 0x03;
    EXPECT_FALSE(ReedSolomonDecoder(field).decode(block, 4));

    // The same property over many random blocks with too many errors.
    std::mt19937 rng(2024);
    const ReedSolomonDecoder decoder(field);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<int> received = randomCodeword(field, 20, 4, rng);
        // 3 to 7 errors, all beyond the 2 that 4 parity entries correct.
        corrupt(received, 3 + trial % 5, field.Size(), rng);
        if (!decoder.decode(received, 4))
            continue;
        // A block the decoder accepts must be a codeword: re-encoding its first 20 entries must
        // reproduce its last 4 exactly.
        std::vector<int> reencoded = received;
        ReedSolomonEncoder(field).encode(reencoded, 4);
        ASSERT_EQ(reencoded, received) << "trial " << trial;
    }
}

TEST(ReedSolomonDecoderTest, BadInputGivesFalseNotAnException)
{
    const GenericGF& field = GenericGF::QR_CODE_FIELD_256();
    const ReedSolomonDecoder decoder(field);
    std::mt19937 rng(3);
    const std::vector<int> original = randomCodeword(field, 10, 6, rng);
    struct Case {
        const char* what;
        std::vector<int> block;
        int twoS;
    };
    std::vector<int> outOfField = original;
    outOfField[2] = 256;
    std::vector<int> negative = original;
    negative[0] = -1;
    // Each case must give false without throwing: symbols outside 0..255, a negative parity count,
    // parity longer than the 16-entry block, and 256 parity entries over a 256-element field.
    const Case cases[] = {
        {"symbol above the field", outOfField, 6},
        {"negative symbol", negative, 6},
        {"negative parity count", original, -2},
        {"parity longer than the block", original, 17},
        {"parity count beyond the field", std::vector<int>(300, 0), 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> block = c.block;
        bool result = true;
        // result starts true, so a thrown exception, which leaves it untouched, also fails
        // EXPECT_FALSE.
        EXPECT_NO_THROW(result = decoder.decode(block, c.twoS));
        EXPECT_FALSE(result);
    }
    std::vector<int> empty;
    // An empty block with no parity counts as correct.
    EXPECT_TRUE(decoder.decode(empty, 0));
    // An error "located" before the start of a short block is not applied.
    std::vector<int> shortened(original.begin() + 4, original.end());
    // Dropping four leading entries leaves 12 that are not a codeword; only the absence of an
    // exception is checked, not the verdict.
    shortened[0] ^= 1;
    shortened[1] ^= 2;
    std::vector<int> copy = shortened;
    EXPECT_NO_THROW((void)decoder.decode(copy, 6));
}

TEST(ReedSolomonDecoderTest, FreshFieldSharedByThreads)
{
    // The first use of a field builds its tables; racing threads must all see complete tables.
    const GenericGF field(0x12D, 256, 1);
    std::mt19937 rng(11);
    const std::vector<int> original = randomCodeword(GenericGF::DATA_MATRIX_FIELD_256(), 20, 10, rng);
    std::vector<int> damaged = original;
    // Two errors, within the 5 that 10 parity entries correct.
    damaged[3] ^= 0x11;
    damaged[17] ^= 0x80;
    // char rather than bool, so each thread writes its own byte; vector<bool> packs entries into
    // shared words.
    std::vector<char> ok(8, 0);
    {
        // jthread joins when destroyed, so leaving this block waits for every thread before ok is
        // read.
        std::vector<std::jthread> threads;
        for (size_t i = 0; i < ok.size(); ++i) {
            threads.emplace_back([&, i] {
                std::vector<int> block = damaged;
                ok[i] = ReedSolomonDecoder(field).decode(block, 10) && block == original;
            });
        }
    }
    for (size_t i = 0; i < ok.size(); ++i)
        EXPECT_TRUE(ok[i]) << i;
}

TEST(ReedSolomonDecoderTest, AgreesWithTheTextbookDecoder)
{
    // Blocks around the correction limit, wholly random ones, blocks longer than the field's
    // cycle and full-size Aztec blocks over GF(4096): same verdict, same corrected block, and a
    // block that cannot be corrected is left untouched.
    struct Shape {
        const GenericGF& field;
        int blockSize;
        int twoS;
        int trials;
    };
    // AZTEC_PARAM's cycle is 15, so its 20-entry block is longer than the cycle; the odd parity
    // counts 5 and 1 give limits 2 and 0; the last two shapes are full Aztec blocks.
    const Shape shapes[] = {
        {GenericGF::AZTEC_PARAM(), 7, 5, 300},           {GenericGF::AZTEC_PARAM(), 10, 6, 300},
        {GenericGF::AZTEC_PARAM(), 20, 6, 100},          {GenericGF::AZTEC_DATA_6(), 63, 20, 200},
        {GenericGF::QR_CODE_FIELD_256(), 148, 30, 200},  {GenericGF::QR_CODE_FIELD_256(), 26, 1, 100},
        {GenericGF::DATA_MATRIX_FIELD_256(), 255, 68, 100}, {GenericGF::DATA_MATRIX_FIELD_256(), 300, 7, 100},
        {GenericGF::AZTEC_DATA_10(), 900, 300, 8},        {GenericGF::AZTEC_DATA_12(), 1437, 700, 4},
    };
    std::mt19937 rng(4242);
    for (const Shape& shape : shapes) {
        const GenericGF& field = shape.field;
        SCOPED_TRACE(field.ToString() + " block " + std::to_string(shape.blockSize) + " parity " +
                     std::to_string(shape.twoS));
        const ReedSolomonDecoder decoder(field);
        const int dataCount = shape.blockSize - shape.twoS;
        for (int trial = 0; trial < shape.trials; ++trial) {
            std::vector<int> block;
            // Every fourth trial is a wholly random block; the others are codewords with errors
            // within 2 of the limit twoS / 2, never below zero.
            if (trial % 4 == 3) {
                std::uniform_int_distribution<int> symbol(0, field.Size() - 1);
                for (int i = 0; i < shape.blockSize; ++i)
                    block.push_back(symbol(rng));
            } else {
                block = randomCodeword(field, dataCount, shape.twoS, rng);
                const int limit = shape.twoS / 2;
                const int errors = std::uniform_int_distribution<int>(std::max(limit - 2, 0), limit + 2)(rng);
                // Clamping to the block size keeps corrupt's search for distinct positions finite.
                corrupt(block, std::min(errors, shape.blockSize), field.Size(), rng);
            }
            std::vector<int> expected = block;
            const bool expectedOk = referenceDecode(field, expected, shape.twoS);
            std::vector<int> actual = block;
            ASSERT_EQ(decoder.decode(actual, shape.twoS), expectedOk) << "trial " << trial;
            // After a refusal the block must be unchanged; after success it must equal the
            // reference correction.
            ASSERT_EQ(actual, expectedOk ? expected : block) << "trial " << trial;
        }
    }
}
