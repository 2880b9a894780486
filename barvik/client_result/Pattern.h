#pragma once
// A compiled regular expression for the content parsers. Keeps Boost.Regex out of public headers,
// and turns every failure of the engine (it throws on catastrophic backtracking) into "no match".

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Client::Result {

/// One match: the whole match and its groups; a group that took no part is absent.
struct PatternMatch {
    size_t position = 0;
    size_t length = 0;
    std::vector<std::optional<std::string>> groups; // groups[0] is the whole match
};

/// Perl syntax; "^" and "$" match only at the ends of the text, never at line breaks, and "." matches
/// no line break.
class Pattern {
public:
    explicit Pattern(std::string_view expression, bool ignoreCase = false);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    /// The whole text matches.
    std::optional<PatternMatch> matchWhole(std::string_view text) const;
    /// A match that begins exactly at `start`.
    std::optional<PatternMatch> matchAt(std::string_view text, size_t start = 0) const;
    /// The first match at or after `start`.
    std::optional<PatternMatch> search(std::string_view text, size_t start = 0) const;
    /// Every match replaced by `format` ("$1" names a group). The text unchanged when the engine gives up.
    std::string replaceAll(std::string_view text, std::string_view format) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Barvik::Client::Result
