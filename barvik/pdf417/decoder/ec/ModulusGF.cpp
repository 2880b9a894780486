/*
 * Builds a prime field's exponent and logarithm tables once, then does multiplication, inversion
 * and logarithms by table lookup; ModulusPoly takes its zero, one and monomials from here.
 */
#include "barvik/pdf417/decoder/ec/ModulusGF.h"

#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/decoder/ec/ModulusPoly.h"

namespace Barvik::PDF417::Internal::EC {

const ModulusGF& ModulusGF::PDF417_GF()
{
    // Built on the first call and shared by every later caller.
    static const ModulusGF field(929, 3);
    return field;
}

ModulusGF::ModulusGF(int modulus, int generator)
    : modulus_(modulus), expTable_(static_cast<size_t>(modulus)), logTable_(static_cast<size_t>(modulus))
{
    int x = 1;
    for (int i = 0; i < modulus; ++i) {
        expTable_[static_cast<size_t>(i)] = x;
        x = (x * generator) % modulus;
    }
    // Only the first modulus - 1 powers are logged, so log[0] is never set, which is why log,
    // inverse and multiply treat 0 apart.
    for (int i = 0; i < modulus - 1; ++i)
        logTable_[static_cast<size_t>(expTable_[static_cast<size_t>(i)])] = i;
}

int ModulusGF::log(int a) const
{
    if (a == 0)
        throw ArgumentException("");
    return logTable_[static_cast<size_t>(a)];
}

int ModulusGF::inverse(int a) const
{
    if (a == 0)
        throw ArithmeticException("");
    // a^-1 is g^(modulus - 1 - log a); for a = 1 this reads exp[modulus - 1], the last power.
    return expTable_[static_cast<size_t>(modulus_ - logTable_[static_cast<size_t>(a)] - 1)];
}

int ModulusGF::multiply(int a, int b) const
{
    if (a == 0 || b == 0)
        return 0;
    // Logarithms add modulo modulus - 1, the length of the cycle of powers; in PDF417_GF, 3 * 3
    // has logs 1 + 1 = 2, and exp[2] = 9.
    return expTable_[static_cast<size_t>((logTable_[static_cast<size_t>(a)] + logTable_[static_cast<size_t>(b)]) %
                                         (modulus_ - 1))];
}

ModulusPoly ModulusGF::Zero() const
{
    return ModulusPoly(*this, {0});
}

ModulusPoly ModulusGF::One() const
{
    return ModulusPoly(*this, {1});
}

ModulusPoly ModulusGF::buildMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw ArgumentException("");
    if (coefficient == 0)
        return Zero();
    std::vector<int> coefficients(static_cast<size_t>(degree) + 1);
    // Coefficients run highest degree first, so the given coefficient leads and `degree` zeros
    // follow it.
    coefficients[0] = coefficient;
    return ModulusPoly(*this, std::move(coefficients));
}

} // namespace Barvik::PDF417::Internal::EC
