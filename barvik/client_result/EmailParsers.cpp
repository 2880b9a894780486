// E-mail: "mailto:" URIs and bare addresses, "MATMSG:" and "smtp:" texts. A "mailto:" URI composed
// here has its address percent-encoded, so that "?", "&" or "#" in decoded text cannot add
// recipients or headers.

#include "barvik/client_result/EmailAddressParsedResult.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/UriComponents.h"

namespace Barvik::Client::Result {

namespace {

// Symbols accepted besides ASCII letters and digits. '@' and '.' are among them, so several '@'
// pass as long as at least one is present.
constexpr std::string_view ATEXT_SYMBOLS = "@.!#$%&'*+-/=?^_`{|}~";

std::string mailtoFor(std::string_view address)
{
    // The address is percent-encoded, leaving unescaped only the characters in
    // UriComponents::ADDRESS_KEEP.
    return "mailto:" + TextHelpers::percentEncode(address, UriComponents::ADDRESS_KEEP);
}

// nullopt both when there are no pairs and when `name` is not a key.
OptionalString lookup(const std::optional<NameValuePairs>& pairs, const std::string& name)
{
    if (!pairs)
        return std::nullopt;
    const auto found = pairs->find(name);
    if (found == pairs->end())
        return std::nullopt;
    return found->second;
}

} // namespace

// Rejects absent or empty text, and text without '@'. Any other character outside the accepted
// set, such as a space in "a b@c", also rejects it.
bool isBasicallyValidEmailAddress(const OptionalString& email)
{
    if (!email || email->empty() || email->find('@') == std::string::npos)
        return false;
    for (char c : *email) {
        const bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alphanumeric && ATEXT_SYMBOLS.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

std::unique_ptr<ParsedResult> EmailDoCoMoResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWith(*result.Text(), "MATMSG:"))
        return nullptr;
    const std::string& text = *result.Text();
    // Only the first "TO:" value is used, and it must pass the basic address check. Subject and
    // body are read untrimmed.
    const OptionalStrings tos = matchDoCoMoPrefixedField("TO:", text, true);
    if (!tos)
        return nullptr;
    const std::string& to = tos->front();
    if (!isBasicallyValidEmailAddress(to))
        return nullptr;
    return std::make_unique<EmailAddressParsedResult>(to, matchSingleDoCoMoPrefixedField("SUB:", text, false),
                                                      matchSingleDoCoMoPrefixedField("BODY:", text, false),
                                                      mailtoFor(to));
}

std::unique_ptr<ParsedResult> EmailAddressResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string& text = *result.Text();
    // The scheme is matched without regard to case. The address is everything between "mailto:"
    // and the first '?', URL-decoded.
    if (TextHelpers::startsWithIgnoreCase(text, "mailto:")) {
        std::string_view hostEmail = std::string_view(text).substr(7);
        hostEmail = hostEmail.substr(0, hostEmail.find('?'));
        std::string address = urlDecode(hostEmail);
        const auto pairs = parseNameValuePairs(text);
        // When the URI carries no address before '?', a "to" parameter supplies it. The result is
        // built even if both are empty or invalid, and the original text is kept as the mailto
        // URI.
        if (address.empty()) {
            if (auto to = lookup(pairs, "to"))
                address = std::move(*to);
        }
        return std::make_unique<EmailAddressParsedResult>(std::move(address), lookup(pairs, "subject"),
                                                          lookup(pairs, "body"), text);
    }
    // A bare address must pass the basic check, and its mailto URI is composed with the address
    // encoded.
    if (!isBasicallyValidEmailAddress(text))
        return nullptr;
    return std::make_unique<EmailAddressParsedResult>(text, std::nullopt, std::nullopt, mailtoFor(text));
}

std::unique_ptr<ParsedResult> SMTPResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string_view text = *result.Text();
    // Only exactly "smtp:" or "SMTP:" is accepted; mixed case is not.
    if (!TextHelpers::startsWith(text, "smtp:") && !TextHelpers::startsWith(text, "SMTP:"))
        return nullptr;
    std::string_view address = text.substr(5);
    OptionalString subject;
    OptionalString body;
    // The first colon ends the address and the next one ends the subject; the body keeps any later
    // colons. "smtp:a@b:Hi:x:y" gives address "a@b", subject "Hi" and body "x:y". With a colon
    // after the address, the subject is present even when it is empty. The address is not
    // validated.
    if (const size_t colon = address.find(':'); colon != std::string_view::npos) {
        std::string_view rest = address.substr(colon + 1);
        address = address.substr(0, colon);
        if (const size_t bodyStart = rest.find(':'); bodyStart != std::string_view::npos) {
            body = std::string(rest.substr(bodyStart + 1));
            rest = rest.substr(0, bodyStart);
        }
        subject = std::string(rest);
    }
    return std::make_unique<EmailAddressParsedResult>(std::string(address), std::move(subject), std::move(body),
                                                      mailtoFor(address));
}

} // namespace Barvik::Client::Result
