/*
 * Turns properties of a JavaScript options object into C++ values. When options is undefined or
 * null, or a property is absent, undefined or null, each reader returns its fallback or nullopt. A
 * value of the wrong type throws UsageError, which guarded reports as a TypeError.
 */
#include "Options.h"

#include "Errors.h"

#include <cmath>

using emscripten::val;

namespace Barvik::Wasm {

std::optional<val> property(const val& options, const char* name)
{
    if (options.isUndefined() || options.isNull())
        return std::nullopt;
    val value = options[name];
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

bool flagOption(const val& options, const char* name, bool fallback)
{
    const auto value = property(options, name);
    if (!value)
        return fallback;
    // Only the booleans true and false pass; truthy values such as 1 are refused.
    if (!value->isTrue() && !value->isFalse())
        throw UsageError(std::string(name) + " must be a boolean");
    return value->isTrue();
}

int intOption(const val& options, const char* name, int fallback)
{
    const auto value = property(options, name);
    if (!value)
        return fallback;
    if (!value->isNumber())
        throw UsageError(std::string(name) + " must be a number");
    const double number = value->as<double>();
    // Rejects fractions and anything outside int32, so 3.5 and 3e9 both fail. NaN fails too,
    // because trunc(NaN) never equals NaN.
    if (std::trunc(number) != number || number < -2147483648.0 || number > 2147483647.0)
        throw UsageError(std::string(name) + " must be a whole number");
    return static_cast<int>(number);
}

std::optional<std::string> stringOption(const val& options, const char* name)
{
    const auto value = property(options, name);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        throw UsageError(std::string(name) + " must be a string");
    return value->as<std::string>();
}

} // namespace Barvik::Wasm
