/*
 * Implements GF(2^m) arithmetic through exponent and logarithm tables of the powers of alpha. The
 * constructor validates its arguments through checkedSize before any member is built, then leaves
 * the tables to initialize(). Each accessor reaches initialize() through ensureInitialized the
 * first time it needs the tables. call_once and a release store make that first build happen once,
 * even when threads race. The predefined fields are function-local statics, created on first call
 * and reused as the same objects afterwards.
 */
#include "barvik/common/reed_solomon/GenericGF.h"

#include "barvik/core/Exceptions.h"

#include <bit>
#include <cstdio>
#include <stdexcept>

namespace Barvik::Common::ReedSolomon {

namespace {

// Validates before anything is stored or allocated, so a bad field can never yield a mod-0
// multiplication or a giant table.
int checkedSize(int primitive, int size, int genBase)
{
    if (size < 2 || size > GenericGF::MAX_SIZE || !std::has_single_bit(static_cast<unsigned>(size)))
        throw ArgumentException("Field size must be a power of two from 2 to 65536", "size");
    // The primitive polynomial has degree m exactly: bit m set, nothing above it.
    if (primitive < size || primitive >= 2 * size)
        throw ArgumentException("Primitive polynomial must have the degree of the field", "primitive");
    // x must generate all size - 1 non-zero elements; otherwise the logarithms are ambiguous.
    int x = 1;
    // x walks through alpha^1 .. alpha^(size-2), and a return to 1 before alpha^(size-1) means a
    // shorter cycle. For size 16 and 0x1F the values are 2, 4, 8, 15, then 1 at i = 5, so it
    // throws.
    for (int i = 1; i < size - 1; ++i) {
        x <<= 1;
        if (x >= size)
            x = (x ^ primitive) & (size - 1);
        if (x == 1)
            throw ArgumentException("Polynomial is not primitive", "primitive");
    }
    if (genBase < 0 || genBase >= size)
        throw ArgumentException("Generator base must be a field element", "genBase");
    // Returned as a value so the check runs inside the member initialiser list, before zero_ and
    // one_ are built.
    return size;
}

} // namespace

GenericGF::GenericGF(int primitive, int size, int genBase)
    : size_(checkedSize(primitive, size, genBase)), primitive_(primitive), generatorBase_(genBase),
      zero_(*this, {0}), one_(*this, {1})
{
    // Every size that passes checkedSize is at least 2, so with the threshold at 0 this never runs
    // and the tables wait for first use.
    if (size_ <= INITIALIZATION_THRESHOLD)
        initialize();
}

const GenericGF& GenericGF::AZTEC_DATA_12()
{
    // A function-local static is built once, thread-safely, on the first call.
    static const GenericGF field(0x1069, 4096, 1);
    return field;
}

const GenericGF& GenericGF::AZTEC_DATA_10()
{
    static const GenericGF field(0x409, 1024, 1);
    return field;
}

const GenericGF& GenericGF::AZTEC_DATA_6()
{
    static const GenericGF field(0x43, 64, 1);
    return field;
}

const GenericGF& GenericGF::AZTEC_PARAM()
{
    static const GenericGF field(0x13, 16, 1);
    return field;
}

const GenericGF& GenericGF::QR_CODE_FIELD_256()
{
    static const GenericGF field(0x011D, 256, 0);
    return field;
}

const GenericGF& GenericGF::DATA_MATRIX_FIELD_256()
{
    static const GenericGF field(0x012D, 256, 1);
    return field;
}

const GenericGF& GenericGF::AZTEC_DATA_8()
{
    // Returns the same object, not an equal field, since fields compare by identity.
    return DATA_MATRIX_FIELD_256();
}

const GenericGF& GenericGF::MAXICODE_FIELD_64()
{
    return AZTEC_DATA_6();
}

void GenericGF::initialize() const
{
    std::call_once(initOnce_, [this] {
        const size_t size = static_cast<size_t>(size_);
        // 2 * size - 1 entries cover every sum of two logarithms: for size 256, the largest index
        // needed is 254 + 254 = 508 of 511.
        expTable_.resize(2 * size - 1);
        logTable_.assign(size, 0);
        int x = 1;
        for (size_t i = 0; i < size; ++i) {
            expTable_[i] = x;
            x <<= 1;
            if (x >= size_)
                x = (x ^ primitive_) & (size_ - 1);
        }
        // alpha^(size-1) = 1: the cycle repeats, which lets multiply() skip the modulo.
        for (size_t i = size; i < expTable_.size(); ++i)
            expTable_[i] = expTable_[i - (size - 1)];
        // The entry at size - 1 is 1 again; it must not overwrite log(1) = 0.
        for (size_t i = 0; i + 1 < size; ++i)
            logTable_[static_cast<size_t>(expTable_[i])] = static_cast<int>(i);
        // Stored only after both tables are complete. It pairs with the acquire in
        // ensureInitialized, so a thread that sees true also sees the filled tables.
        initialized_.store(true, std::memory_order_release);
    });
}

void GenericGF::throwNotAnElement() const
{
    throw std::out_of_range("Value is not an element of " + ToString());
}

const GenericGFPoly& GenericGF::Zero() const
{
    ensureInitialized();
    return zero_;
}

const GenericGFPoly& GenericGF::One() const
{
    ensureInitialized();
    return one_;
}

GenericGFPoly GenericGF::buildMonomial(int degree, int coefficient) const
{
    ensureInitialized();
    if (degree < 0)
        throw ArgumentException("");
    if (coefficient == 0)
        return zero_;
    std::vector<int> coefficients(static_cast<size_t>(degree) + 1, 0);
    // Coefficients are stored highest degree first, so index 0 carries x^degree and the rest stay
    // 0.
    coefficients[0] = coefficient;
    return GenericGFPoly(*this, std::move(coefficients));
}

int GenericGF::log(int a) const
{
    ensureInitialized();
    // Zero has no logarithm. It is rejected before checkElement, so it raises ArgumentException
    // rather than out_of_range.
    if (a == 0)
        throw ArgumentException("");
    checkElement(a);
    return logTable_[a];
}

int GenericGF::inverse(int a) const
{
    ensureInitialized();
    if (a == 0)
        throw ArithmeticException("");
    checkElement(a);
    // log(a) + (size - 1 - log(a)) is one whole cycle. In GF(256), an a with log 3 reads index
    // 252, and a = 1 reads index 255, which holds 1.
    return expTable_[size_ - logTable_[a] - 1];
}

std::string GenericGF::ToString() const
{
    // The largest accepted primitive, below 2 * 65536, takes five hex digits, so the text stays
    // well under 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "GF(0x%X,%d)", static_cast<unsigned>(primitive_), size_);
    return text;
}

} // namespace Barvik::Common::ReedSolomon
