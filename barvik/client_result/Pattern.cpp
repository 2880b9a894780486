/*
 * Implements the regular-expression wrapper on Boost.Regex, with the engine kept behind a
 * heap-allocated Impl. Each query method runs the engine over string_view iterators and converts
 * the Boost result through toMatch. Each one also catches std::exception, so a failed run reads as
 * no match. The constructor compiles the expression, and only the matching methods catch
 * exceptions.
 */
#include "barvik/client_result/Pattern.h"

#include <boost/regex.hpp>

namespace Barvik::Client::Result {

struct Pattern::Impl {
    boost::regex regex;
};

namespace {

PatternMatch toMatch(const boost::match_results<std::string_view::const_iterator>& found,
                     std::string_view::const_iterator begin)
{
    PatternMatch match;
    // Positions count from the start of the whole text, not from the search start, so callers can
    // slice the original text directly.
    match.position = static_cast<size_t>(found[0].first - begin);
    match.length = static_cast<size_t>(found[0].length());
    match.groups.reserve(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        // An unmatched group becomes nullopt, which keeps an empty match ("") distinct from a
        // group that took no part.
        if (found[i].matched)
            match.groups.emplace_back(found[i].str());
        else
            match.groups.emplace_back(std::nullopt);
    }
    return match;
}

} // namespace

Pattern::Pattern(std::string_view expression, bool ignoreCase) : impl_(std::make_unique<Impl>())
{
    // These two flags give the line-break rules stated for "^", "$" and "." regardless of the
    // engine's defaults.
    auto flags = boost::regex::perl | boost::regex::no_mod_m | boost::regex::no_mod_s;
    if (ignoreCase)
        flags |= boost::regex::icase;
    impl_->regex.assign(expression.begin(), expression.end(), flags);
}

Pattern::~Pattern() = default;

std::optional<PatternMatch> Pattern::matchWhole(std::string_view text) const
{
    try {
        boost::match_results<std::string_view::const_iterator> found;
        // regex_match succeeds only when the expression covers the entire text; there is no
        // implicit search.
        if (boost::regex_match(text.begin(), text.end(), found, impl_->regex))
            return toMatch(found, text.begin());
    } catch (const std::exception&) {
        // The engine gave up (too complex); count it as no match.
    }
    return std::nullopt;
}

std::optional<PatternMatch> Pattern::matchAt(std::string_view text, size_t start) const
{
    if (start > text.size())
        return std::nullopt;
    try {
        boost::match_results<std::string_view::const_iterator> found;
        // match_continuous anchors the match at start. match_prev_avail tells the engine that a
        // character exists before start, so anchors and word boundaries there are judged against
        // that character instead of treating start as the beginning of the text.
        const auto flags = boost::match_continuous | (start > 0 ? boost::match_prev_avail : boost::match_default);
        if (boost::regex_search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), found, impl_->regex,
                                flags))
            return toMatch(found, text.begin());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<PatternMatch> Pattern::search(std::string_view text, size_t start) const
{
    if (start > text.size())
        return std::nullopt;
    try {
        boost::match_results<std::string_view::const_iterator> found;
        // Unlike matchAt, the match may begin anywhere from start to the end of the text.
        const auto flags = start > 0 ? boost::match_prev_avail : boost::match_default;
        if (boost::regex_search(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), found, impl_->regex,
                                flags))
            return toMatch(found, text.begin());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::string Pattern::replaceAll(std::string_view text, std::string_view format) const
{
    try {
        std::string out;
        // format_perl makes "$1", "$&" and similar refer to groups; text between matches is copied
        // unchanged.
        boost::regex_replace(std::back_inserter(out), text.begin(), text.end(), impl_->regex, std::string(format),
                             boost::format_perl);
        return out;
    } catch (const std::exception&) {
        return std::string(text);
    }
}

} // namespace Barvik::Client::Result
