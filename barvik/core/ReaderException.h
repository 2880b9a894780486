#pragma once
// Internal signals of the decoding road. They may be thrown inside a reader to abandon a
// symbol, but every reader catches them: none leaves a public decoding call.

#include <exception>

namespace Barvik {

class ReaderException : public std::exception {
public:
    const char* what() const noexcept override { return "ReaderException"; }
};

/// No symbol of the reader's kind was found.
class NotFoundException : public ReaderException {
public:
    static const NotFoundException& Instance()
    {
        static const NotFoundException instance;
        return instance;
    }
    const char* what() const noexcept override { return "NotFoundException"; }
};

/// An impossible value was met inside a bitstream.
class FormatException : public ReaderException {
public:
    static const FormatException& Instance()
    {
        static const FormatException instance;
        return instance;
    }
    const char* what() const noexcept override { return "FormatException"; }
};

} // namespace Barvik
