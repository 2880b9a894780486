#pragma once
// Base of the typed readings of a decoded text: a type tag and a human-readable display text.

#include "barvik/client_result/ParsedResultType.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Barvik::Client::Result {

using OptionalString = std::optional<std::string>;
using OptionalStrings = std::optional<std::vector<std::string>>;

class ParsedResult {
public:
    virtual ~ParsedResult() = default;

    ParsedResultType Type() const { return type_; }
    virtual std::string DisplayResult() const { return displayResultValue_; }
    std::string ToString() const { return DisplayResult(); }
    /// Same type and display text.
    virtual bool Equals(const ParsedResult& other) const;
    virtual size_t GetHashCode() const;

    /// Appends `value` unless absent or empty, after a line feed when `result` is not empty.
    static void maybeAppend(const OptionalString& value, std::string& result);
    static void maybeAppend(const OptionalStrings& values, std::string& result);

protected:
    explicit ParsedResult(ParsedResultType type) : type_(type) {}
    ParsedResult(const ParsedResult&) = default;
    ParsedResult& operator=(const ParsedResult&) = default;

    std::string displayResultValue_;

private:
    ParsedResultType type_;
};

} // namespace Barvik::Client::Result
