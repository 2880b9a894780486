#pragma once
// Hint lookup and small helpers shared by the readers.

#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Exceptions.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Barvik::SupportClass {

/// True when `hints` is present and holds `key` (the test for hints that count by presence).
inline bool hasHint(const DecodeHints* hints, DecodeHintType key)
{
    return hints != nullptr && hints->contains(key);
}

/// The value stored under `key`, or `defaultValue` when the dictionary is absent or lacks the key.
/// A stored value of another type is a usage error (ArgumentException); a bool and an int convert
/// into each other.
template <typename T>
T GetValue(const DecodeHints* hints, DecodeHintType key, T defaultValue)
{
    if (hints == nullptr)
        return defaultValue;
    const auto found = hints->find(key);
    if (found == hints->end())
        return defaultValue;
    if (const T* value = std::get_if<T>(&found->second))
        return *value;
    if constexpr (std::is_same_v<T, bool>) {
        if (const int* value = std::get_if<int>(&found->second))
            return *value != 0;
    } else if constexpr (std::is_same_v<T, int>) {
        if (const bool* value = std::get_if<bool>(&found->second))
            return *value ? 1 : 0;
    }
    throw ArgumentException("The value of hint " + std::string(toString(key)) + " has the wrong type");
}

} // namespace Barvik::SupportClass
