#pragma once
// Errors raised for misuse. Decoding failures never use these: they are empty results.

#include <stdexcept>
#include <string>

namespace Barvik {

/// An argument outside what the operation accepts. `paramName()` names it when known.
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), param_(std::move(paramName)) {}
    const std::string& paramName() const noexcept { return param_; }

private:
    std::string param_;
};

/// A required argument was absent (a null buffer, a missing source). The message is the parameter name.
class ArgumentNullException : public ArgumentException {
public:
    explicit ArgumentNullException(const std::string& paramName) : ArgumentException(paramName, paramName) {}
};

/// The object is not in a state that allows the call.
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// The object cannot do this at all (a luminance source asked to rotate when it cannot).
class NotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// An impossible arithmetic operation, such as the inverse of 0 in a Galois field.
class ArithmeticException : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

} // namespace Barvik
