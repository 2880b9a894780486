#pragma once
// Misuse errors cross into JavaScript as {error, kind} objects, which the module's JavaScript side
// throws: a TypeError for arguments of the wrong shape, otherwise an Error named after the
// library's exception ("WriterException" for text a writer cannot encode, "ArgumentException").

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"

#include <emscripten/val.h>

#include <stdexcept>
#include <string>

namespace Barvik::Wasm {

/// Arguments JavaScript passed in the wrong shape.
struct UsageError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

/// The result of `work`, or the error object for what it throws.
template <typename Work>
emscripten::val guarded(Work&& work)
{
    const auto failure = [](const char* kind, const char* message) {
        emscripten::val error = emscripten::val::object();
        error.set("error", std::string(message));
        error.set("kind", std::string(kind));
        return error;
    };
    try {
        return work();
    } catch (const UsageError& e) {
        return failure("TypeError", e.what());
    } catch (const WriterException& e) {
        return failure("WriterException", e.what());
    } catch (const ArgumentException& e) {
        return failure("ArgumentException", e.what());
    } catch (const std::exception& e) {
        return failure("Error", e.what());
    }
}

} // namespace Barvik::Wasm
