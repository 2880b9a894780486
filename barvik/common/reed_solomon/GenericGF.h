#pragma once
// Arithmetic in a binary extension field GF(2^m), through exponent and logarithm tables.

#include "barvik/common/reed_solomon/GenericGFPoly.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace Barvik::Common::ReedSolomon {

/// One field GF(2^m). Fields have identity, not value: two fields are the same only if they are
/// the same object, so a field can be neither copied nor moved. The tables are built on first
/// use, once, under a guard, so a field may be shared by threads that decode at the same time.
class GenericGF final {
public:
    /// Sizes up to this build their tables in the constructor; every real field builds them lazily.
    static constexpr int INITIALIZATION_THRESHOLD = 0;
    /// Largest field accepted (GF(2^16)); keeps the tables small.
    static constexpr int MAX_SIZE = 1 << 16;

    /// GF(size) with the primitive polynomial `primitive` (bit i = coefficient of x^i) and the
    /// generator base `genBase` (b in the generator (x - alpha^b)(x - alpha^(b+1))...).
    /// Throws ArgumentException unless size is a power of two in [2, MAX_SIZE], `primitive` is a
    /// primitive polynomial of degree m = log2(size), and 0 <= genBase < size.
    GenericGF(int primitive, int size, int genBase);
    GenericGF(const GenericGF&) = delete;
    GenericGF& operator=(const GenericGF&) = delete;

    // The predefined fields, shared by every reader and writer for the life of the process.
    static const GenericGF& AZTEC_DATA_12();         // x^12 + x^6 + x^5 + x^3 + 1, base 1
    static const GenericGF& AZTEC_DATA_10();         // x^10 + x^3 + 1, base 1
    static const GenericGF& AZTEC_DATA_6();          // x^6 + x + 1, base 1
    static const GenericGF& AZTEC_PARAM();           // x^4 + x + 1, base 1
    static const GenericGF& QR_CODE_FIELD_256();     // x^8 + x^4 + x^3 + x^2 + 1, base 0
    static const GenericGF& DATA_MATRIX_FIELD_256(); // x^8 + x^5 + x^3 + x^2 + 1, base 1
    static const GenericGF& AZTEC_DATA_8();          // the same object as DATA_MATRIX_FIELD_256
    static const GenericGF& MAXICODE_FIELD_64();     // the same object as AZTEC_DATA_6

    /// The constant polynomials 0 and 1.
    const GenericGFPoly& Zero() const;
    const GenericGFPoly& One() const;
    /// coefficient * x^degree; Zero() when coefficient is 0. A negative degree throws ArgumentException.
    GenericGFPoly buildMonomial(int degree, int coefficient) const;

    /// a XOR b: addition and subtraction are the same in GF(2^m).
    static int addOrSubtract(int a, int b) { return a ^ b; }
    /// alpha^a, 0 <= a < Size(); std::out_of_range otherwise.
    int exp(int a) const
    {
        ensureInitialized();
        checkElement(a);
        return expTable_[static_cast<size_t>(a)];
    }
    /// The logarithm of a, 1 <= a < Size(); log(0) throws ArgumentException, other values
    /// outside the field std::out_of_range.
    int log(int a) const;
    /// The multiplicative inverse; inverse(0) throws ArithmeticException.
    int inverse(int a) const;
    /// The product of two field elements (std::out_of_range for a value outside the field).
    int multiply(int a, int b) const
    {
        ensureInitialized();
        checkElement(a);
        checkElement(b);
        return multiplyUnchecked(a, b);
    }

    int Size() const { return size_; }
    int GeneratorBase() const { return generatorBase_; }
    int Primitive() const { return primitive_; }

    /// "GF(0x" primitive in upper-case hex "," size ")", e.g. "GF(0x11D,256)".
    std::string ToString() const;

private:
    friend class GenericGFPoly;
    friend class ReedSolomonDecoder;
    friend class ReedSolomonEncoder;

    // Hot-loop forms for callers that already hold valid field elements (polynomial
    // coefficients are checked when the polynomial is built, and XOR keeps values in the field).
    // The tables must have been built (ensureInitialized).
    int logUnchecked(int a) const { return logTable_[static_cast<size_t>(a)]; }
    int expUnchecked(int a) const { return expTable_[static_cast<size_t>(a)]; }
    // The exponent table runs on past size - 1, so a sum of two logarithms needs no modulo.
    int multiplyUnchecked(int a, int b) const
    {
        return (a == 0 || b == 0) ? 0 : expUnchecked(logUnchecked(a) + logUnchecked(b));
    }
    // a * alpha^logB, 0 <= logB < size - 1.
    int multiplyByLog(int a, int logB) const { return a == 0 ? 0 : expUnchecked(logUnchecked(a) + logB); }

    void ensureInitialized() const
    {
        if (!initialized_.load(std::memory_order_acquire))
            initialize();
    }
    void initialize() const;
    void checkElement(int a) const
    {
        if (static_cast<unsigned>(a) >= static_cast<unsigned>(size_))
            throwNotAnElement();
    }
    [[noreturn]] void throwNotAnElement() const;

    int size_;
    int primitive_;
    int generatorBase_;
    GenericGFPoly zero_;
    GenericGFPoly one_;
    // Built once on first use, read-only afterwards. expTable_ holds alpha^i for
    // i = 0 .. 2 * (size - 1), twice round the cycle, for multiply().
    mutable std::vector<int> expTable_;
    mutable std::vector<int> logTable_;
    mutable std::once_flag initOnce_;
    mutable std::atomic<bool> initialized_{false};
};

} // namespace Barvik::Common::ReedSolomon
