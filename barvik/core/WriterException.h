#pragma once
// The error a writer raises for contents it cannot encode.

#include <exception>
#include <stdexcept>
#include <string>

namespace Barvik {

/// Raised by the QR Code, PDF417 and one-dimensional writers when the contents cannot be encoded
/// (too long, a character the chosen character set or symbology cannot hold). Misuse of a writer
/// (a wrong format, negative dimensions) is an ArgumentException instead.
class WriterException : public std::runtime_error {
public:
    WriterException() : std::runtime_error("") {}
    explicit WriterException(const std::string& message) : std::runtime_error(message) {}
    /// Keeps the error that caused this one; `innerException()` hands it back for rethrowing.
    WriterException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner))
    {}

    const std::exception_ptr& innerException() const noexcept { return inner_; }

private:
    std::exception_ptr inner_;
};

} // namespace Barvik
