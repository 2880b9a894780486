/*
 * Does polynomial arithmetic over a ModulusGF, with coefficients stored highest degree first.
 * Every operation builds a new polynomial through the constructor, which strips leading zeros so
 * that Degree and isZero stay exact. Field arithmetic goes to the shared ModulusGF, and both
 * operands must refer to the same field object, compared by address. divide relies on subtract and
 * multiplyByMonomial cancelling the remainder's leading term at each step.
 */
#include "barvik/pdf417/decoder/ec/ModulusPoly.h"

#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/decoder/ec/ModulusGF.h"

namespace Barvik::PDF417::Internal::EC {

ModulusPoly::ModulusPoly(const ModulusGF& field, std::vector<int> coefficients) : field_(&field)
{
    if (coefficients.empty())
        throw ArgumentException("");
    // Stops one short of the end, so an all-zero input keeps a single 0, which is the zero
    // polynomial.
    size_t firstNonZero = 0;
    while (firstNonZero + 1 < coefficients.size() && coefficients[firstNonZero] == 0)
        ++firstNonZero;
    coefficients.erase(coefficients.begin(), coefficients.begin() + static_cast<std::ptrdiff_t>(firstNonZero));
    coefficients_ = std::move(coefficients);
}

int ModulusPoly::evaluateAt(int a) const
{
    // The constant term, which is stored last.
    if (a == 0)
        return getCoefficient(0);
    if (a == 1) {
        int sum = 0;
        for (const int coefficient : coefficients_)
            sum = field_->add(sum, coefficient);
        return sum;
    }
    // Horner's rule from the highest coefficient: {2, 0, 1} at 3 gives (2*3 + 0)*3 + 1 = 19.
    int result = coefficients_[0];
    for (size_t i = 1; i < coefficients_.size(); ++i)
        result = field_->add(field_->multiply(a, result), coefficients_[i]);
    return result;
}

void ModulusPoly::checkSameField(const ModulusPoly& other) const
{
    if (field_ != other.field_)
        throw ArgumentException("ModulusPolys do not have same ModulusGF field");
}

ModulusPoly ModulusPoly::add(const ModulusPoly& other) const
{
    checkSameField(other);
    if (isZero())
        return other;
    if (other.isZero())
        return *this;
    const std::vector<int>& smaller =
        coefficients_.size() > other.coefficients_.size() ? other.coefficients_ : coefficients_;
    std::vector<int> sum = coefficients_.size() > other.coefficients_.size() ? coefficients_ : other.coefficients_;
    // The shorter operand lines up with the tail of the longer one, where the low degrees sit: {1,
    // 2, 3} + {4, 5} gives {1, 6, 8}.
    const size_t lengthDiff = sum.size() - smaller.size();
    for (size_t i = lengthDiff; i < sum.size(); ++i)
        sum[i] = field_->add(smaller[i - lengthDiff], sum[i]);
    // Leading terms that cancel are stripped here, so the sum's degree may drop.
    return ModulusPoly(*field_, std::move(sum));
}

ModulusPoly ModulusPoly::subtract(const ModulusPoly& other) const
{
    checkSameField(other);
    if (other.isZero())
        return *this;
    return add(other.getNegative());
}

ModulusPoly ModulusPoly::multiply(const ModulusPoly& other) const
{
    checkSameField(other);
    if (isZero() || other.isZero())
        return field_->Zero();
    // Coefficient i times coefficient j lands at i + j, because degrees add in either storage
    // order.
    std::vector<int> product(coefficients_.size() + other.coefficients_.size() - 1);
    for (size_t i = 0; i < coefficients_.size(); ++i)
        for (size_t j = 0; j < other.coefficients_.size(); ++j)
            product[i + j] = field_->add(product[i + j], field_->multiply(coefficients_[i], other.coefficients_[j]));
    return ModulusPoly(*field_, std::move(product));
}

std::pair<ModulusPoly, ModulusPoly> ModulusPoly::divide(const ModulusPoly& other) const
{
    checkSameField(other);
    if (other.isZero())
        throw ArgumentException("Divide by 0");
    ModulusPoly quotient = field_->Zero();
    ModulusPoly remainder = *this;
    const int inverseDenominatorLeadingTerm = field_->inverse(other.getCoefficient(other.Degree()));
    // Each pass cancels the remainder's leading term, so its degree drops by at least one, and the
    // loop ends once it falls below the divisor's degree.
    while (remainder.Degree() >= other.Degree() && !remainder.isZero()) {
        const int degreeDifference = remainder.Degree() - other.Degree();
        const int scale = field_->multiply(remainder.getCoefficient(remainder.Degree()), inverseDenominatorLeadingTerm);
        quotient = quotient.add(field_->buildMonomial(degreeDifference, scale));
        remainder = remainder.subtract(other.multiplyByMonomial(degreeDifference, scale));
    }
    return {quotient, remainder};
}

ModulusPoly ModulusPoly::getNegative() const
{
    std::vector<int> negative(coefficients_.size());
    for (size_t i = 0; i < coefficients_.size(); ++i)
        negative[i] = field_->subtract(0, coefficients_[i]);
    return ModulusPoly(*field_, std::move(negative));
}

ModulusPoly ModulusPoly::multiply(int scalar) const
{
    if (scalar == 0)
        return field_->Zero();
    // Returns an unchanged copy of this polynomial.
    if (scalar == 1)
        return *this;
    std::vector<int> product(coefficients_.size());
    for (size_t i = 0; i < coefficients_.size(); ++i)
        product[i] = field_->multiply(coefficients_[i], scalar);
    return ModulusPoly(*field_, std::move(product));
}

ModulusPoly ModulusPoly::multiplyByMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw ArgumentException("");
    if (coefficient == 0)
        return field_->Zero();
    // Trailing zeros hold the lowest degrees, so appending them multiplies by x^degree: {2, 1}
    // times 3x^2 gives {6, 3, 0, 0}.
    std::vector<int> product(coefficients_.size() + static_cast<size_t>(degree));
    for (size_t i = 0; i < coefficients_.size(); ++i)
        product[i] = field_->multiply(coefficients_[i], coefficient);
    return ModulusPoly(*field_, std::move(product));
}

std::string ModulusPoly::ToString() const
{
    std::string result;
    for (int degree = Degree(); degree >= 0; --degree) {
        int coefficient = getCoefficient(degree);
        if (coefficient == 0)
            continue;
        if (coefficient < 0) {
            result += " - ";
            coefficient = -coefficient;
        } else if (!result.empty()) {
            result += " + ";
        }
        // A coefficient of 1 is printed only for the constant term: {1, 0, 5} prints as "x^2 + 5".
        if (degree == 0 || coefficient != 1)
            result += std::to_string(coefficient);
        if (degree == 1)
            result += 'x';
        else if (degree > 1)
            result += "x^" + std::to_string(degree);
    }
    return result;
}

} // namespace Barvik::PDF417::Internal::EC
