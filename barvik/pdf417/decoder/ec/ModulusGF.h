#pragma once
// Arithmetic modulo a prime, with the exponent and logarithm tables of one generator.

#include <cstddef>
#include <vector>

namespace Barvik::PDF417::Internal::EC {

class ModulusPoly;

class ModulusGF {
public:
    /// The field of the PDF417 error correction: 929 elements, generator 3.
    static const ModulusGF& PDF417_GF();

    ModulusGF(int modulus, int generator);

    int add(int a, int b) const { return (a + b) % modulus_; }
    int subtract(int a, int b) const { return (modulus_ + a - b) % modulus_; }
    int exp(int a) const { return expTable_[static_cast<size_t>(a)]; }
    /// Throws ArgumentException for 0.
    int log(int a) const;
    /// Throws ArithmeticException for 0.
    int inverse(int a) const;
    int multiply(int a, int b) const;
    int Size() const { return modulus_; }

    ModulusPoly Zero() const;
    ModulusPoly One() const;
    /// coefficient x^degree; Throws ArgumentException for a negative degree.
    ModulusPoly buildMonomial(int degree, int coefficient) const;

private:
    int modulus_;
    std::vector<int> expTable_;
    std::vector<int> logTable_;
};

} // namespace Barvik::PDF417::Internal::EC
