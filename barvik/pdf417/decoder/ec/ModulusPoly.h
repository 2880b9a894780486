#pragma once
// An immutable polynomial over a ModulusGF, coefficients highest degree first.

#include <string>
#include <utility>
#include <vector>

namespace Barvik::PDF417::Internal::EC {

class ModulusGF;

class ModulusPoly {
public:
    /// Leading zeros are stripped. Throws ArgumentException for an empty array.
    ModulusPoly(const ModulusGF& field, std::vector<int> coefficients);

    const std::vector<int>& Coefficients() const { return coefficients_; }
    int Degree() const { return static_cast<int>(coefficients_.size()) - 1; }
    bool isZero() const { return coefficients_[0] == 0; }
    int getCoefficient(int degree) const
    {
        return coefficients_[coefficients_.size() - 1 - static_cast<size_t>(degree)];
    }
    int evaluateAt(int a) const;

    /// These throw ArgumentException "ModulusPolys do not have same ModulusGF field" for a
    /// polynomial of another field.
    ModulusPoly add(const ModulusPoly& other) const;
    ModulusPoly subtract(const ModulusPoly& other) const;
    ModulusPoly multiply(const ModulusPoly& other) const;
    /// Quotient and remainder.
    std::pair<ModulusPoly, ModulusPoly> divide(const ModulusPoly& other) const;

    ModulusPoly getNegative() const;
    ModulusPoly multiply(int scalar) const;
    /// Throws ArgumentException for a negative degree.
    ModulusPoly multiplyByMonomial(int degree, int coefficient) const;

    std::string ToString() const;

private:
    void checkSameField(const ModulusPoly& other) const;

    const ModulusGF* field_;
    std::vector<int> coefficients_;
};

} // namespace Barvik::PDF417::Internal::EC
