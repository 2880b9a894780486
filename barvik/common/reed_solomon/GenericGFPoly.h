#pragma once
// An immutable polynomial over one GenericGF field, highest power first.

#include <array>
#include <string>
#include <vector>

namespace Barvik::Common::ReedSolomon {

class GenericGF;

/// Invariant: the coefficient array is never empty and its first element is non-zero, except for
/// the zero polynomial, which is exactly {0}. The field must outlive the polynomial (the
/// predefined fields live for the whole process).
class GenericGFPoly final {
public:
    /// Takes `coefficients` (highest power first) and strips leading zeros. Throws
    /// ArgumentException for an empty array, std::out_of_range for a value outside the field.
    GenericGFPoly(const GenericGF& field, std::vector<int> coefficients);

    const GenericGF& Field() const { return *field_; }
    /// The coefficient array itself, highest power first.
    const std::vector<int>& Coefficients() const { return coefficients_; }
    int Degree() const { return static_cast<int>(coefficients_.size()) - 1; }
    bool isZero() const { return coefficients_[0] == 0; }
    /// The coefficient of x^degree; 0 <= degree <= Degree().
    int getCoefficient(int degree) const;

    /// The polynomial's value at field element `a`.
    int evaluateAt(int a) const;

    /// Sum (= difference) of two polynomials of the same field object. Polynomials of different
    /// fields throw ArgumentException "GenericGFPolys do not have same GenericGF field", as do
    /// multiply(other) and divide(other).
    GenericGFPoly addOrSubtract(const GenericGFPoly& other) const;
    GenericGFPoly multiply(const GenericGFPoly& other) const;
    /// Every coefficient times field element `scalar`.
    GenericGFPoly multiply(int scalar) const;
    /// The product with coefficient * x^degree; a negative degree throws ArgumentException.
    GenericGFPoly multiplyByMonomial(int degree, int coefficient) const;
    /// {quotient, remainder}; dividing by the zero polynomial throws ArgumentException "Divide by 0".
    std::array<GenericGFPoly, 2> divide(const GenericGFPoly& other) const;

    /// Terms from the highest degree down, coefficients as powers of alpha, e.g. "a^25x^2 + x + 1".
    std::string ToString() const;

private:
    void checkSameField(const GenericGFPoly& other) const;

    const GenericGF* field_; // never null
    std::vector<int> coefficients_;
};

} // namespace Barvik::Common::ReedSolomon
