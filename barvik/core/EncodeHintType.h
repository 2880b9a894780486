#pragma once
// Keys and values of the hint dictionary that steers encoding.

#include "barvik/core/Exceptions.h"

#include <any>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Barvik {

enum class EncodeHintType {
    WIDTH = 0,                           // int, preferred width in pixels
    HEIGHT = 1,                          // int, preferred height in pixels
    PURE_BARCODE = 2,                    // bool, no band for human-readable text
    ERROR_CORRECTION = 3,                // symbology-specific (QR: QrCode::Internal::ErrorCorrectionLevel)
    CHARACTER_SET = 4,                   // std::string, character-set name of the content
    MARGIN = 5,                          // int, quiet zone in the writer's own unit
    PDF417_COMPACT = 6,                  // bool
    PDF417_COMPACTION = 7,               // PDF417 Compaction
    PDF417_DIMENSIONS = 8,               // PDF417 Dimensions
    DISABLE_ECI = 9,                     // bool, write no ECI designator
    DATA_MATRIX_SHAPE = 10,              // Data Matrix SymbolShapeHint
    MIN_SIZE = 11,                       // Dimension
    MAX_SIZE = 12,                       // Dimension
    CODE128_FORCE_CODESET_B = 13,        // bool
    DATA_MATRIX_DEFAULT_ENCODATION = 14, // int
    AZTEC_LAYERS = 15,                   // int
};

/// The key's name, e.g. "CHARACTER_SET"; "UNKNOWN" for a value outside the enumeration.
std::string_view toString(EncodeHintType type);

/// One hint value. The set of value types is open (each symbology brings its own option types),
/// so the value is type-erased; readers ask for the type they expect and get nullptr for any
/// other. Text is always stored as std::string, whether given as a literal, a view or a string.
class EncodeHintValue {
public:
    EncodeHintValue() = default;
    template <typename T>
        requires(!std::is_same_v<std::decay_t<T>, EncodeHintValue>)
    EncodeHintValue(T&& value) : value_(normalise(std::forward<T>(value)))
    {}

    /// The value when it holds exactly a T, else nullptr.
    template <typename T>
    const T* getIf() const
    {
        return std::any_cast<T>(&value_);
    }
    template <typename T>
    bool holds() const
    {
        return getIf<T>() != nullptr;
    }

private:
    template <typename T>
    static auto normalise(T&& value)
    {
        if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<std::decay_t<T>, std::nullptr_t>)
            return std::string(std::string_view(value));
        else
            return std::decay_t<T>(std::forward<T>(value));
    }

    std::any value_;
};

/// The hint dictionary. Writers receive it as `const EncodeHints*`; nullptr means "no hints".
using EncodeHints = std::map<EncodeHintType, EncodeHintValue>;

namespace EncodeHintLookup {

/// True when `hints` is present and holds `key`.
inline bool has(const EncodeHints* hints, EncodeHintType key) { return hints != nullptr && hints->contains(key); }

/// The value under `key` when present and of type T, else nullptr (a value of another type is
/// passed over, as a writer does for a hint that is not meant for it).
template <typename T>
const T* getIf(const EncodeHints* hints, EncodeHintType key)
{
    if (hints == nullptr)
        return nullptr;
    const auto found = hints->find(key);
    return found == hints->end() ? nullptr : found->second.getIf<T>();
}

/// The value under `key`, or `defaultValue` when the dictionary is absent or lacks the key. A
/// stored value of another type is a usage error (ArgumentException); a bool and an int convert
/// into each other.
template <typename T>
T get(const EncodeHints* hints, EncodeHintType key, T defaultValue)
{
    if (!has(hints, key))
        return defaultValue;
    const EncodeHintValue& value = hints->at(key);
    if (const T* typed = value.getIf<T>())
        return *typed;
    if constexpr (std::is_same_v<T, bool>) {
        if (const int* number = value.getIf<int>())
            return *number != 0;
    } else if constexpr (std::is_same_v<T, int>) {
        if (const bool* flag = value.getIf<bool>())
            return *flag ? 1 : 0;
    }
    throw ArgumentException("The value of hint " + std::string(toString(key)) + " has the wrong type");
}

/// The value under `key` when it holds a T, else nullopt: an optional property of an options view.
template <typename T>
std::optional<T> optional(const EncodeHints& hints, EncodeHintType key)
{
    if (const T* value = getIf<T>(&hints, key))
        return *value;
    return std::nullopt;
}

/// Stores `value` under `key`, or removes the key for nullopt.
template <typename T>
void setOptional(EncodeHints& hints, EncodeHintType key, std::optional<T> value)
{
    if (value)
        hints[key] = std::move(*value);
    else
        hints.erase(key);
}

} // namespace EncodeHintLookup

} // namespace Barvik
