// Telephone links and text messages: "tel:", "sms:"/"mms:" and "smsto:"/"mmsto:".

#include "barvik/client_result/SMSParsedResult.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TelParsedResult.h"
#include "barvik/client_result/TextHelpers.h"

namespace Barvik::Client::Result {

namespace {

// True when the text begins with any of the prefixes; an empty list gives false.
bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes)
{
    for (std::string_view prefix : prefixes)
        if (TextHelpers::startsWith(text, prefix))
            return true;
    return false;
}

OptionalString lookup(const NameValuePairs& pairs, const std::string& name)
{
    const auto found = pairs.find(name);
    // An absent name gives nullopt; a present one has its value copied out of the map.
    return found == pairs.end() ? OptionalString() : OptionalString(found->second);
}

} // namespace

std::unique_ptr<ParsedResult> TelResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    if (!startsWithAny(text, {"tel:", "TEL:"}))
        return nullptr;
    // The URI keeps the original text but with the prefix lower-cased, so "TEL:123" becomes
    // "tel:123".
    std::string telURI = TextHelpers::startsWith(text, "TEL:") ? "tel:" + std::string(text.substr(4)) : std::string(text);
    // Searching from 4 skips the prefix. The number is everything after it up to the first '?', so
    // "tel:+1555?x=1" gives "+1555".
    const size_t queryStart = text.find('?', 4);
    std::string number(queryStart == std::string_view::npos ? text.substr(4) : text.substr(4, queryStart - 4));
    return std::make_unique<TelParsedResult>(std::move(number), std::move(telURI), std::nullopt);
}

std::unique_ptr<ParsedResult> SMSMMSResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    if (!startsWithAny(text, {"sms:", "SMS:", "mms:", "MMS:"}))
        return nullptr;

    OptionalString subject;
    OptionalString body;
    bool querySyntax = false;
    // Query syntax counts only when at least one name=value pair follows a '?'. A "?" followed by
    // no '=' leaves the whole remainder, '?' included, as the address list.
    if (const auto pairs = parseNameValuePairs(text); pairs && !pairs->empty()) {
        subject = lookup(*pairs, "subject");
        body = lookup(*pairs, "body");
        querySyntax = true;
    }
    std::string_view addresses = text.substr(4);
    if (querySyntax) {
        // Pairs were found, so a '?' exists. The four-character prefix holds none, so this finds
        // the same '?' that parseNameValuePairs used.
        const size_t queryStart = text.find('?', 4);
        addresses = text.substr(4, queryStart - 4);
    }

    std::vector<std::string> numbers;
    std::vector<OptionalString> vias;
    // Splits on commas into recipients, each optionally followed by ";via=...". The loop always
    // produces at least one entry, so "sms:" yields one empty number. Example: "+1,+2;via=x" gives
    // numbers "+1" and "+2" with vias nullopt and "x".
    while (true) {
        const size_t comma = addresses.find(',');
        const std::string_view recipient = addresses.substr(0, comma);
        const size_t semicolon = recipient.find(';');
        if (semicolon == std::string_view::npos) {
            numbers.emplace_back(recipient);
            vias.emplace_back(std::nullopt);
        } else {
            numbers.emplace_back(recipient.substr(0, semicolon));
            const std::string_view maybeVia = recipient.substr(semicolon + 1);
            // A ';' suffix that is not "via=" still cuts the number off but leaves its via empty.
            vias.push_back(TextHelpers::startsWith(maybeVia, "via=") ? OptionalString(maybeVia.substr(4))
                                                                     : OptionalString());
        }
        if (comma == std::string_view::npos)
            break;
        addresses = addresses.substr(comma + 1);
    }
    return std::make_unique<SMSParsedResult>(std::move(numbers), std::move(vias), std::move(subject), std::move(body));
}

std::unique_ptr<ParsedResult> SMSTOMMSTOResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    if (!startsWithAny(text, {"smsto:", "SMSTO:", "mmsto:", "MMSTO:"}))
        return nullptr;
    std::string_view number = text.substr(6);
    OptionalString body;
    // The number runs up to the first ':' after the six-character prefix and the rest is the body,
    // so "smsto:+1555:hi" gives "+1555" and "hi". A trailing ':' gives an empty body rather than
    // none.
    if (const size_t bodyStart = number.find(':'); bodyStart != std::string_view::npos) {
        body = std::string(number.substr(bodyStart + 1));
        number = number.substr(0, bodyStart);
    }
    // This form never sets the via list or the subject.
    return std::make_unique<SMSParsedResult>(std::string(number), std::nullopt, std::nullopt, std::move(body));
}

} // namespace Barvik::Client::Result
