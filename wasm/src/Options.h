#pragma once
// Reading JavaScript option objects: an absent, undefined or null property takes the default; a
// property of the wrong type is a UsageError naming it.

#include <emscripten/val.h>

#include <optional>
#include <string>

namespace Barvik::Wasm {

/// options[name], or nullopt when absent, undefined or null (also when `options` itself is).
std::optional<emscripten::val> property(const emscripten::val& options, const char* name);

bool flagOption(const emscripten::val& options, const char* name, bool fallback);
int intOption(const emscripten::val& options, const char* name, int fallback);
std::optional<std::string> stringOption(const emscripten::val& options, const char* name);

} // namespace Barvik::Wasm
