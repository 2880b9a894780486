// Links: plain URIs, "URL:"/"URI:" texts, "urlto:" and DoCoMo bookmarks.

#include "barvik/client_result/Pattern.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/URIParsedResult.h"

namespace Barvik::Client::Result {

namespace {

const Pattern& urlWithProtocol()
{
    // Matched at the start of the text: two or more letters or digits, then a colon. "http:" and
    // "tel:" count; a single letter before a colon does not.
    static const Pattern pattern("[a-zA-Z0-9]{2,}:");
    return pattern;
}

const Pattern& urlWithoutProtocol()
{
    // Dotted host labels ending in a letters-only label of two or more characters, an optional
    // port of up to five digits, then "/", "?" or the end: "example.com/x" passes, "1.5" does not.
    static const Pattern pattern(R"(([a-zA-Z0-9\-]+\.)+[a-zA-Z]{2,}(:[0-9]{1,5})?(/|\?|$))");
    return pattern;
}

} // namespace

bool isBasicallyValidURI(std::string_view uri)
{
    if (uri.find(' ') != std::string_view::npos)
        return false; // quick hack check for a common case
    return urlWithProtocol().matchAt(uri).has_value() || urlWithoutProtocol().matchAt(uri).has_value();
}

std::unique_ptr<ParsedResult> URIResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    if (TextHelpers::startsWith(text, "URL:") || TextHelpers::startsWith(text, "URI:")) {
        // Text after a "URL:" or "URI:" prefix is always returned as a URI result; a failed check
        // only marks it as unvalidated and so as possibly malicious.
        const std::string uri = TextHelpers::trim(text.substr(4));
        return std::make_unique<URIParsedResult>(uri, std::nullopt, isBasicallyValidURI(uri));
    }
    const std::string uri = TextHelpers::trim(text);
    if (!isBasicallyValidURI(uri))
        return nullptr;
    return std::make_unique<URIParsedResult>(uri, std::nullopt);
}

std::unique_ptr<ParsedResult> URLTOResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    if (!TextHelpers::startsWith(text, "urlto:") && !TextHelpers::startsWith(text, "URLTO:"))
        return nullptr;
    const size_t titleEnd = text.find(':', 6);
    if (titleEnd == std::string_view::npos)
        return nullptr;
    OptionalString title;
    if (titleEnd > 6)
        title = std::string(text.substr(6, titleEnd - 6));
    const std::string_view uri = text.substr(titleEnd + 1);
    return std::make_unique<URIParsedResult>(uri, std::move(title), isBasicallyValidURI(uri));
}

std::unique_ptr<ParsedResult> BookmarkDoCoMoResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWith(*result.Text(), "MEBKM:"))
        return nullptr;
    const std::string& text = *result.Text();
    OptionalString title = matchSingleDoCoMoPrefixedField("TITLE:", text, true);
    // Only the first of several "URL:" fields is used; a missing or implausible URL gives no
    // result.
    const OptionalStrings rawUri = matchDoCoMoPrefixedField("URL:", text, true);
    if (!rawUri)
        return nullptr;
    const std::string& uri = rawUri->front();
    if (!isBasicallyValidURI(uri))
        return nullptr;
    return std::make_unique<URIParsedResult>(uri, std::move(title));
}

} // namespace Barvik::Client::Result
