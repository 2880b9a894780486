/*
 * Builds a URI result. The constructor first normalizes the text with massageURI. It then flags
 * the URI as possibly malicious when a user part comes before the host, when the scheme is missing
 * from the allow list, or when the caller could not validate it. Finally it builds the display
 * text from the title, then the URI.
 */
#include "barvik/client_result/URIParsedResult.h"

#include "barvik/client_result/Pattern.h"
#include "barvik/client_result/TextHelpers.h"

#include <array>

namespace Barvik::Client::Result {

namespace {

// Schemes a reader application can follow without running or opening local content.
constexpr std::array<std::string_view, 16> SAFE_SCHEMES = {
    "http", "https", "ftp",   "ftps",  "mailto", "tel", "sms", "smsto",
    "mms",  "mmsto", "geo",   "wifi",  "market", "rtsp", "sip", "sips",
};

const Pattern& userInHost()
{
    static const Pattern pattern(":/*([^/@]+)@[^/]+");
    return pattern;
}

bool hasSafeScheme(std::string_view uri)
{
    // Text without a colon has no scheme and so is not allowed; uri_ always has one after
    // massageURI.
    const size_t colon = uri.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = TextHelpers::asciiLower(uri.substr(0, colon));
    for (std::string_view safe : SAFE_SCHEMES)
        if (scheme == safe)
            return true;
    return false;
}

} // namespace

URIParsedResult::URIParsedResult(std::string_view uri, OptionalString title, bool validated)
    : ParsedResult(ParsedResultType::URI), uri_(massageURI(uri)), title_(std::move(title))
{
    possiblyMalicious_ = userInHost().search(uri_).has_value() || !hasSafeScheme(uri_) || !validated;
    maybeAppend(title_, displayResultValue_);
    maybeAppend(OptionalString(uri_), displayResultValue_);
}

std::string URIParsedResult::massageURI(std::string_view uri)
{
    const std::string text(uri);
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return "http://" + text;
    // A host and port ("example.com:8080/path") rather than a scheme.
    size_t end = text.find('/', colon + 1);
    if (end == std::string::npos)
        end = text.size();
    if (TextHelpers::isDigits(std::string_view(text).substr(colon + 1, end - colon - 1)))
        return "http://" + text;
    return text;
}

} // namespace Barvik::Client::Result
