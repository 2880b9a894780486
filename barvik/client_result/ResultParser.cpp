/*
 * Runs a decoded result through a fixed list of content parsers and supplies the text helpers
 * those parsers share. parseResult tries each parser in list order, takes the first non-null
 * reading and falls back to plain text. The list is built once on first use and shared by all
 * calls. The field helpers scan prefixed, end-marked fields with backslash escapes, and the query
 * helpers split and decode "?name=value&..." tails.
 */
#include "barvik/client_result/ResultParser.h"

#include "barvik/client_result/ContactParsers.h"
#include "barvik/client_result/ExpandedProductResultParser.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/TextParsedResult.h"
#include "barvik/client_result/VEventResultParser.h"

namespace Barvik::Client::Result {

namespace {

// The order settles ties: a text accepted by several parsers gets the earliest one's reading. For
// example, ISBNResultParser ahead of ProductResultParser claims 978/979 EAN-13 codes.
std::vector<std::unique_ptr<ResultParser>> buildParsers()
{
    std::vector<std::unique_ptr<ResultParser>> parsers;
    parsers.push_back(std::make_unique<BookmarkDoCoMoResultParser>());
    parsers.push_back(std::make_unique<AddressBookDoCoMoResultParser>());
    parsers.push_back(std::make_unique<EmailDoCoMoResultParser>());
    parsers.push_back(std::make_unique<AddressBookAUResultParser>());
    parsers.push_back(std::make_unique<VCardResultParser>());
    parsers.push_back(std::make_unique<BizcardResultParser>());
    parsers.push_back(std::make_unique<VEventResultParser>());
    parsers.push_back(std::make_unique<EmailAddressResultParser>());
    parsers.push_back(std::make_unique<SMTPResultParser>());
    parsers.push_back(std::make_unique<TelResultParser>());
    parsers.push_back(std::make_unique<SMSMMSResultParser>());
    parsers.push_back(std::make_unique<SMSTOMMSTOResultParser>());
    parsers.push_back(std::make_unique<GeoResultParser>());
    parsers.push_back(std::make_unique<WifiResultParser>());
    parsers.push_back(std::make_unique<URLTOResultParser>());
    parsers.push_back(std::make_unique<URIResultParser>());
    parsers.push_back(std::make_unique<ISBNResultParser>());
    parsers.push_back(std::make_unique<ProductResultParser>());
    parsers.push_back(std::make_unique<ExpandedProductResultParser>());
    parsers.push_back(std::make_unique<VINResultParser>());
    return parsers;
}

} // namespace

const std::vector<std::unique_ptr<ResultParser>>& ResultParser::PARSERS()
{
    // A function-local static: built on the first call, initialised only once even when threads
    // race, and kept for the rest of the program.
    static const std::vector<std::unique_ptr<ResultParser>> parsers = buildParsers();
    return parsers;
}

std::unique_ptr<ParsedResult> ResultParser::parseResult(const Barvik::Result& result)
{
    for (const auto& parser : PARSERS()) {
        try {
            // A parser returns nullptr when the text is not its kind; the first non-null result
            // ends the search.
            if (auto parsed = parser->parse(result))
                return parsed;
        } catch (const std::exception&) {
            // A parser that trips over its input simply does not apply.
        }
    }
    // No parser applied: the raw text, which may itself be absent, becomes a plain text result.
    return std::make_unique<TextParsedResult>(result.Text(), std::nullopt);
}

OptionalStrings ResultParser::matchPrefixedField(std::string_view prefix, std::string_view rawText, char endChar,
                                                 bool trim)
{
    std::vector<std::string> matches;
    // An empty prefix would match at every position, so it is rejected up front.
    if (prefix.empty())
        return std::nullopt;
    size_t i = 0;
    while (i < rawText.size()) {
        // The prefix is looked for anywhere from i onward, not only where a field begins.
        const size_t found = rawText.find(prefix, i);
        if (found == std::string_view::npos)
            break;
        const size_t start = found + prefix.size();
        size_t end = start;
        // Scans to the first endChar with no backslash directly before it. With prefix "S:" in
        // "S:a\;b;", the scan ends at the last ';' and the field becomes "a;b" after unescaping.
        while (end < rawText.size() && !(rawText[end] == endChar && (end == 0 || rawText[end - 1] != '\\')))
            ++end;
        if (end >= rawText.size())
            break; // no end character: the field is dropped
        // Unescaping happens before trimming, and elements that end up empty are skipped.
        std::string element = unescapeBackslash(rawText.substr(start, end - start));
        if (trim)
            element = TextHelpers::trim(element);
        if (!element.empty())
            matches.push_back(std::move(element));
        // Resumes after the end character, so each field is taken once and the next search starts
        // past it.
        i = end + 1;
    }
    // Absent, rather than an empty list, when nothing matched.
    if (matches.empty())
        return std::nullopt;
    return matches;
}

OptionalString ResultParser::matchSinglePrefixedField(std::string_view prefix, std::string_view rawText, char endChar,
                                                      bool trim)
{
    auto matches = matchPrefixedField(prefix, rawText, endChar, trim);
    if (!matches)
        return std::nullopt;
    // Only the first occurrence is returned; later repeats are ignored.
    return std::move(matches->front());
}

std::string ResultParser::unescapeBackslash(std::string_view escaped)
{
    if (escaped.find('\\') == std::string_view::npos)
        return std::string(escaped);
    std::string unescaped;
    unescaped.reserve(escaped.size());
    bool nextIsEscaped = false;
    // Each backslash is dropped and the character after it is kept as is. A doubled backslash
    // becomes one, so a\\b becomes a\b, and a lone trailing backslash disappears.
    for (char c : escaped) {
        if (nextIsEscaped || c != '\\') {
            unescaped.push_back(c);
            nextIsEscaped = false;
        } else {
            nextIsEscaped = true;
        }
    }
    return unescaped;
}

std::string ResultParser::urlDecode(std::string_view escaped) { return TextHelpers::urlDecode(escaped); }

// -1 marks a non-hex character, so callers must check for it before using the value.
int ResultParser::parseHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return 10 + c - 'a';
    if (c >= 'A' && c <= 'F')
        return 10 + c - 'A';
    return -1;
}

std::optional<NameValuePairs> ResultParser::parseNameValuePairs(std::string_view uri)
{
    // Only the text after the first '?' is read. No '?' gives nullopt, while a '?' with no usable
    // pairs gives an empty map.
    const size_t question = uri.find('?');
    if (question == std::string_view::npos)
        return std::nullopt;
    NameValuePairs pairs;
    std::string_view rest = uri.substr(question + 1);
    while (true) {
        const size_t ampersand = rest.find('&');
        const std::string_view piece = rest.substr(0, ampersand);
        const size_t equals = piece.find('=');
        // Pieces without '=' are skipped. Names are kept as written while values are URL-decoded,
        // and a repeated name keeps its last value, so "?a=1&b&a=x" gives only a = "x".
        if (equals != std::string_view::npos)
            pairs[std::string(piece.substr(0, equals))] = urlDecode(piece.substr(equals + 1));
        if (ampersand == std::string_view::npos)
            break;
        rest = rest.substr(ampersand + 1);
    }
    return pairs;
}

bool ResultParser::isStringOfDigits(const OptionalString& value, int length)
{
    // False for an absent value or a non-positive length; otherwise the value must be exactly
    // length digits.
    return value && length > 0 && value->size() == static_cast<size_t>(length) && TextHelpers::isDigits(*value);
}

bool ResultParser::isSubstringOfDigits(std::string_view value, int offset, int length)
{
    // An offset or length out of range gives false instead of letting substr throw.
    if (length <= 0 || offset < 0 || value.size() < static_cast<size_t>(offset) + static_cast<size_t>(length))
        return false;
    return TextHelpers::isDigits(value.substr(static_cast<size_t>(offset), static_cast<size_t>(length)));
}

// An absent value stays absent; a present one becomes a one-element list.
OptionalStrings ResultParser::maybeWrap(const OptionalString& value)
{
    if (!value)
        return std::nullopt;
    return std::vector<std::string>{*value};
}

} // namespace Barvik::Client::Result
