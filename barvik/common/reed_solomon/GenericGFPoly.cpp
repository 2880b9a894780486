/*
 * Implements polynomial arithmetic over a GenericGF field, with coefficients stored highest power
 * first. Every operation builds its result through the constructor, which checks each coefficient
 * against the field size and strips leading zeros, so Degree() and isZero() can read any result
 * directly. Binary operations first require both operands to hold the very same field object.
 * Addition of coefficients is XOR, and products go through the field's logarithm and exponent
 * tables; divide does long division with buildMonomial, multiplyByMonomial and addOrSubtract.
 */
#include "barvik/common/reed_solomon/GenericGFPoly.h"

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>

namespace Barvik::Common::ReedSolomon {

GenericGFPoly::GenericGFPoly(const GenericGF& field, std::vector<int> coefficients) : field_(&field)
{
    if (coefficients.empty())
        throw ArgumentException("");
    for (int c : coefficients) {
        // The unsigned cast turns a negative coefficient into a huge value, so one comparison
        // rejects both negatives and values at or above Size().
        if (static_cast<unsigned>(c) >= static_cast<unsigned>(field.Size()))
            throw std::out_of_range("Coefficient is not an element of " + field.ToString());
    }
    // Leading zeros are erased, e.g. {0, 0, 5, 1} becomes {5, 1}; an all-zero array collapses to
    // {0}, the one form of the zero polynomial.
    if (coefficients.size() > 1 && coefficients[0] == 0) {
        const auto firstNonZero = std::find_if(coefficients.begin(), coefficients.end(), [](int c) { return c != 0; });
        if (firstNonZero == coefficients.end())
            coefficients.assign(1, 0);
        else
            coefficients.erase(coefficients.begin(), firstNonZero);
    }
    coefficients_ = std::move(coefficients);
}

int GenericGFPoly::getCoefficient(int degree) const
{
    if (degree < 0 || degree > Degree())
        throw std::out_of_range("Degree outside the polynomial");
    // Degree 0 is the last entry: for {5, 1, 7}, degree 2 reads index 0 and gives 5.
    return coefficients_[coefficients_.size() - 1 - static_cast<size_t>(degree)];
}

int GenericGFPoly::evaluateAt(int a) const
{
    // At 0 only the constant term survives; at 1 every power is 1, so the value is the XOR of all
    // coefficients.
    if (a == 0)
        return coefficients_.back();
    if (a == 1) {
        int result = 0;
        for (int c : coefficients_)
            result ^= c;
        return result;
    }
    // Horner's rule, highest power first, with a's logarithm taken once.
    const GenericGF& field = *field_;
    const int logA = field.log(a);
    int result = coefficients_[0];
    for (size_t i = 1; i < coefficients_.size(); ++i)
        result = (result == 0 ? 0 : field.expUnchecked(logA + field.logUnchecked(result))) ^ coefficients_[i];
    return result;
}

void GenericGFPoly::checkSameField(const GenericGFPoly& other) const
{
    // Compares field addresses, so two distinct field objects count as different even if they
    // describe the same field.
    if (field_ != other.field_)
        throw ArgumentException("GenericGFPolys do not have same GenericGF field");
}

GenericGFPoly GenericGFPoly::addOrSubtract(const GenericGFPoly& other) const
{
    checkSameField(other);
    if (other.isZero())
        return *this;
    if (isZero())
        return other;

    const std::vector<int>* smaller = &coefficients_;
    const std::vector<int>* larger = &other.coefficients_;
    if (smaller->size() > larger->size())
        std::swap(smaller, larger);
    std::vector<int> sum(*larger);
    // Aligns the low ends: with sizes 4 and 2, lengthDiff is 2 and the shorter array XORs into
    // sum[2] and sum[3]; top terms that cancel are trimmed by the constructor.
    const size_t lengthDiff = larger->size() - smaller->size();
    for (size_t i = lengthDiff; i < larger->size(); ++i)
        sum[i] ^= (*smaller)[i - lengthDiff];
    return GenericGFPoly(*field_, std::move(sum));
}

GenericGFPoly GenericGFPoly::multiply(const GenericGFPoly& other) const
{
    checkSameField(other);
    if (isZero() || other.isZero())
        return field_->Zero();
    const std::vector<int>& a = coefficients_;
    const std::vector<int>& b = other.coefficients_;
    std::vector<int> product(a.size() + b.size() - 1, 0);
    const GenericGF& field = *field_;
    // Keep this call ahead of the multiplyUnchecked loop.
    field.ensureInitialized();
    for (size_t i = 0; i < a.size(); ++i) {
        const int aCoeff = a[i];
        for (size_t j = 0; j < b.size(); ++j)
            product[i + j] ^= field.multiplyUnchecked(aCoeff, b[j]);
    }
    return GenericGFPoly(*field_, std::move(product));
}

GenericGFPoly GenericGFPoly::multiply(int scalar) const
{
    if (scalar == 0)
        return field_->Zero();
    if (scalar == 1)
        return *this;
    std::vector<int> product(coefficients_.size());
    for (size_t i = 0; i < coefficients_.size(); ++i)
        product[i] = field_->multiply(coefficients_[i], scalar);
    return GenericGFPoly(*field_, std::move(product));
}

GenericGFPoly GenericGFPoly::multiplyByMonomial(int degree, int coefficient) const
{
    if (degree < 0)
        throw ArgumentException("");
    if (coefficient == 0)
        return field_->Zero();
    // The added entries are the trailing low powers, left zero: {3, 5} with degree 2 and
    // coefficient c becomes {3c, 5c, 0, 0}.
    std::vector<int> product(coefficients_.size() + static_cast<size_t>(degree), 0);
    for (size_t i = 0; i < coefficients_.size(); ++i)
        product[i] = field_->multiply(coefficients_[i], coefficient);
    return GenericGFPoly(*field_, std::move(product));
}

std::array<GenericGFPoly, 2> GenericGFPoly::divide(const GenericGFPoly& other) const
{
    checkSameField(other);
    if (other.isZero())
        throw ArgumentException("Divide by 0");

    GenericGFPoly quotient = field_->Zero();
    GenericGFPoly remainder = *this;
    const int denominatorLeadingTerm = other.getCoefficient(other.Degree());
    const int inverseDenominatorLeadingTerm = field_->inverse(denominatorLeadingTerm);
    // The isZero test is what ends division by a constant, since the zero remainder {0} still has
    // degree 0. Each pass cancels the remainder's leading term and the constructor trims it, so
    // the degree falls.
    while (remainder.Degree() >= other.Degree() && !remainder.isZero()) {
        const int degreeDifference = remainder.Degree() - other.Degree();
        const int scale = field_->multiply(remainder.getCoefficient(remainder.Degree()), inverseDenominatorLeadingTerm);
        quotient = quotient.addOrSubtract(field_->buildMonomial(degreeDifference, scale));
        remainder = remainder.addOrSubtract(other.multiplyByMonomial(degreeDifference, scale));
    }
    return {std::move(quotient), std::move(remainder)};
}

std::string GenericGFPoly::ToString() const
{
    std::string result;
    result.reserve(8 * static_cast<size_t>(Degree()));
    for (int degree = Degree(); degree >= 0; --degree) {
        const int coefficient = getCoefficient(degree);
        // Zero terms are skipped, so the zero polynomial prints as an empty string.
        if (coefficient == 0)
            continue;
        // Coefficients are field elements, never negative, so terms are only ever added.
        if (!result.empty())
            result += " + ";
        // A coefficient 1 is left out before a power of x but kept on the constant term: {1, 1, 1}
        // prints as "x^2 + x + 1".
        if (degree == 0 || coefficient != 1) {
            const int alphaPower = field_->log(coefficient);
            if (alphaPower == 0)
                result += '1';
            else if (alphaPower == 1)
                result += 'a';
            else
                result += "a^" + std::to_string(alphaPower);
        }
        if (degree != 0) {
            if (degree == 1)
                result += 'x';
            else
                result += "x^" + std::to_string(degree);
        }
    }
    return result;
}

} // namespace Barvik::Common::ReedSolomon
