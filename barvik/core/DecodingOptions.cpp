/*
 * Implements the hint dictionary's locked operations and the typed option accessors built on it.
 * Each dictionary method holds the mutex only while it touches the inner map. Mutating methods
 * raise ValueChanged after releasing it, and DecodingOptions relays that event as its own. Typed
 * getters read under the same mutex and treat a value of an unexpected type as absent; setters go
 * through set and Remove, so every change is announced.
 */
#include "barvik/core/DecodingOptions.h"

#include "barvik/core/Exceptions.h"

#include <algorithm>

namespace Barvik {
namespace {

// Two hint values match only when they hold the same alternative and compare equal; Contains and
// Remove(item) rely on this.
bool sameValue(const HintValue& a, const HintValue& b)
{
    if (a.index() != b.index())
        return false;
    // Callbacks have no equality; two callbacks are never the same value.
    if (std::holds_alternative<ResultPointCallback>(a))
        return false;
    // The constexpr branch keeps the comparison from being instantiated for the callback
    // alternative, which the check above already rules out at run time.
    return std::visit(
        [&b](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, ResultPointCallback>)
                return false;
            else
                return value == std::get<T>(b);
        },
        a);
}

} // namespace

bool DecodingOptions::ChangeNotifyDictionary::ContainsKey(DecodeHintType key) const
{
    std::lock_guard lock(mutex_);
    return inner_.contains(key);
}

size_t DecodingOptions::ChangeNotifyDictionary::Count() const
{
    std::lock_guard lock(mutex_);
    return inner_.size();
}

DecodeHints DecodingOptions::ChangeNotifyDictionary::snapshot() const
{
    std::lock_guard lock(mutex_);
    return inner_;
}

// The duplicate check and the insert share one lock, so two threads cannot both add the same key.
// raise() runs after the lock is released, so a handler may call back into the dictionary without
// deadlocking on the non-recursive mutex.
void DecodingOptions::ChangeNotifyDictionary::Add(DecodeHintType key, HintValue value)
{
    {
        std::lock_guard lock(mutex_);
        if (inner_.contains(key))
            throw ArgumentException("An item with the same key has already been added.", "key");
        inner_.emplace(key, std::move(value));
    }
    raise();
}

bool DecodingOptions::ChangeNotifyDictionary::Contains(const value_type& item) const
{
    std::lock_guard lock(mutex_);
    const auto found = inner_.find(item.first);
    return found != inner_.end() && sameValue(found->second, item.second);
}

std::vector<DecodeHintType> DecodingOptions::ChangeNotifyDictionary::Keys() const
{
    std::lock_guard lock(mutex_);
    std::vector<DecodeHintType> keys;
    for (const auto& entry : inner_)
        keys.push_back(entry.first);
    return keys;
}

std::vector<HintValue> DecodingOptions::ChangeNotifyDictionary::Values() const
{
    std::lock_guard lock(mutex_);
    std::vector<HintValue> values;
    for (const auto& entry : inner_)
        values.push_back(entry.second);
    return values;
}

bool DecodingOptions::ChangeNotifyDictionary::Remove(DecodeHintType key)
{
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        removed = inner_.erase(key) > 0;
    }
    raise();
    return removed;
}

bool DecodingOptions::ChangeNotifyDictionary::Remove(const value_type& item)
{
    bool removed = false;
    // The entry is erased only when both key and value match by sameValue, so a stored callback
    // never matches.
    if (Contains(item)) {
        std::lock_guard lock(mutex_);
        removed = inner_.erase(item.first) > 0;
    }
    raise();
    return removed;
}

bool DecodingOptions::ChangeNotifyDictionary::TryGetValue(DecodeHintType key, HintValue& value) const
{
    std::lock_guard lock(mutex_);
    const auto found = inner_.find(key);
    if (found == inner_.end())
        return false;
    value = found->second;
    return true;
}

void DecodingOptions::ChangeNotifyDictionary::set(DecodeHintType key, HintValue value)
{
    {
        std::lock_guard lock(mutex_);
        // Inserts or overwrites, unlike Add, which throws on an existing key.
        inner_[key] = std::move(value);
    }
    raise();
}

void DecodingOptions::ChangeNotifyDictionary::Clear()
{
    {
        std::lock_guard lock(mutex_);
        inner_.clear();
    }
    raise();
}

void DecodingOptions::ChangeNotifyDictionary::CopyTo(std::vector<std::pair<DecodeHintType, HintValue>>& array,
                                                     size_t arrayIndex) const
{
    std::lock_guard lock(mutex_);
    // The vector is never grown: it must already hold arrayIndex + Count() slots. For example, 3
    // entries at index 2 need a size of at least 5, and they overwrite slots 2 to 4.
    if (array.size() < arrayIndex + inner_.size())
        throw ArgumentException("Destination array is not long enough.", "array");
    std::copy(inner_.begin(), inner_.end(), array.begin() + static_cast<ptrdiff_t>(arrayIndex));
}

DecodingOptions::DecodingOptions()
{
    // Stored before the relay is wired, so constructing raises nothing.
    hints_.inner_[DecodeHintType::USE_CODE_39_EXTENDED_MODE] = true;
    hints_.inner_[DecodeHintType::RELAXED_CODE_39_EXTENDED_MODE] = true;
    // Forwards each dictionary change as this object's ValueChanged. relay_ is declared last, so
    // it is destroyed first and removes the handler that captures this before the members it
    // touches go away.
    relay_ = hints_.ValueChanged().add([this](ChangeNotifyDictionary&) { valueChanged_.invoke(*this); });
}

bool DecodingOptions::getFlag(DecodeHintType key) const
{
    // As a friend, locks the dictionary's mutex directly, so the lookup and the type check see one
    // state; a non-bool value reads as false.
    std::lock_guard lock(hints_.mutex_);
    const auto found = hints_.inner_.find(key);
    if (found == hints_.inner_.end())
        return false;
    const bool* value = std::get_if<bool>(&found->second);
    return value != nullptr && *value;
}

void DecodingOptions::setFlag(DecodeHintType key, bool value)
{
    // false erases the key instead of storing false, so absent and false read alike. Clearing an
    // absent key raises no event, while setting true always raises one.
    if (value)
        hints_.set(key, true);
    else if (hints_.ContainsKey(key))
        hints_.Remove(key);
}

std::optional<std::string> DecodingOptions::CharacterSet() const
{
    std::lock_guard lock(hints_.mutex_);
    const auto found = hints_.inner_.find(DecodeHintType::CHARACTER_SET);
    if (found == hints_.inner_.end())
        return std::nullopt;
    // A value of another type under CHARACTER_SET reads as absent.
    if (const auto* value = std::get_if<std::string>(&found->second))
        return *value;
    return std::nullopt;
}

void DecodingOptions::setCharacterSet(std::optional<std::string> value)
{
    if (value)
        hints_.set(DecodeHintType::CHARACTER_SET, std::move(*value));
    else if (hints_.ContainsKey(DecodeHintType::CHARACTER_SET))
        hints_.Remove(DecodeHintType::CHARACTER_SET);
}

std::optional<BarcodeFormatList> DecodingOptions::PossibleFormats() const
{
    std::lock_guard lock(hints_.mutex_);
    const auto found = hints_.inner_.find(DecodeHintType::POSSIBLE_FORMATS);
    if (found == hints_.inner_.end())
        return std::nullopt;
    if (const auto* value = std::get_if<BarcodeFormatList>(&found->second))
        return *value;
    return std::nullopt;
}

void DecodingOptions::setPossibleFormats(std::optional<BarcodeFormatList> value)
{
    if (value)
        hints_.set(DecodeHintType::POSSIBLE_FORMATS, std::move(*value));
    else if (hints_.ContainsKey(DecodeHintType::POSSIBLE_FORMATS))
        hints_.Remove(DecodeHintType::POSSIBLE_FORMATS);
}

} // namespace Barvik
