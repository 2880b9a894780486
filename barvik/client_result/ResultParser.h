#pragma once
// Tells what a decoded text means: parseResult tries each known convention in a fixed order and
// answers the first typed reading, or plain text. It never throws.

#include "barvik/client_result/ParsedResult.h"
#include "barvik/core/Result.h"

#include <map>
#include <memory>
#include <string_view>

namespace Barvik::Client::Result {

using NameValuePairs = std::map<std::string, std::string>;

class ResultParser {
public:
    virtual ~ResultParser() = default;
    /// The reading of `result`, or nullptr when its text is not in this parser's format.
    virtual std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const = 0;

    /// The first reading of the parsers in order; a TextParsedResult when none applies.
    static std::unique_ptr<ParsedResult> parseResult(const Barvik::Result& result);
    /// The parsers in the order they are tried.
    static const std::vector<std::unique_ptr<ResultParser>>& PARSERS();

    /// Every field that follows `prefix` and ends at an `endChar` not preceded by a backslash,
    /// unescaped and (with `trim`) trimmed; empty fields are left out. A field without its end
    /// character is dropped. nullopt when none is kept.
    static OptionalStrings matchPrefixedField(std::string_view prefix, std::string_view rawText, char endChar,
                                              bool trim);
    static OptionalString matchSinglePrefixedField(std::string_view prefix, std::string_view rawText, char endChar,
                                                   bool trim);
    /// A backslash makes the next character literal and is dropped.
    static std::string unescapeBackslash(std::string_view escaped);
    static std::string urlDecode(std::string_view escaped);
    /// 0-15, or -1 for a character that is no hex digit.
    static int parseHexDigit(char c);
    /// The URL-decoded "name=value" pairs after the first "?"; nullopt without a "?".
    static std::optional<NameValuePairs> parseNameValuePairs(std::string_view uri);
    static bool isStringOfDigits(const OptionalString& value, int length);
    static bool isSubstringOfDigits(std::string_view value, int offset, int length);
    static OptionalStrings maybeWrap(const OptionalString& value);
};

/// The DoCoMo formats ("MEBKM:", "MECARD:", "MATMSG:") end each field with ";".
class AbstractDoCoMoResultParser : public ResultParser {
public:
    static OptionalStrings matchDoCoMoPrefixedField(std::string_view prefix, std::string_view rawText, bool trim)
    {
        return matchPrefixedField(prefix, rawText, ';', trim);
    }
    static OptionalString matchSingleDoCoMoPrefixedField(std::string_view prefix, std::string_view rawText, bool trim)
    {
        return matchSinglePrefixedField(prefix, rawText, ';', trim);
    }
};

} // namespace Barvik::Client::Result
