/*
 * Holds a text message's recipients, their optional via values, subject and body, and builds the
 * display text and an "sms:" URI from them. The single-number constructor wraps its arguments into
 * one-element lists and delegates to the list constructor, which fills the display value.
 */
#include "barvik/client_result/SMSParsedResult.h"

#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/UriComponents.h"

namespace Barvik::Client::Result {

SMSParsedResult::SMSParsedResult(std::vector<std::string> numbers, std::vector<OptionalString> vias,
                                 OptionalString subject, OptionalString body)
    : ParsedResult(ParsedResultType::SMS), numbers_(std::move(numbers)), vias_(std::move(vias)),
      subject_(std::move(subject)), body_(std::move(body))
{
    // The display text is built in a fixed order: numbers first, then subject, then body.
    maybeAppend(OptionalStrings(numbers_), displayResultValue_);
    maybeAppend(subject_, displayResultValue_);
    maybeAppend(body_, displayResultValue_);
}

SMSParsedResult::SMSParsedResult(std::string number, OptionalString via, OptionalString subject, OptionalString body)
    : SMSParsedResult(std::vector<std::string>{std::move(number)}, std::vector<OptionalString>{std::move(via)},
                      std::move(subject), std::move(body))
{
}

std::string SMSParsedResult::SMSURI() const
{
    std::string uri = "sms:";
    for (size_t i = 0; i < numbers_.size(); ++i) {
        if (i > 0)
            uri += ',';
        uri += TextHelpers::percentEncode(numbers_[i], UriComponents::PHONE_KEEP);
        // vias_ may be shorter than numbers_; a number without a matching engaged via gets no
        // ";via=" part.
        if (i < vias_.size() && vias_[i])
            uri += ";via=" + TextHelpers::percentEncode(*vias_[i], UriComponents::QUERY_VALUE_KEEP);
    }
    const bool hasBody = body_.has_value();
    const bool hasSubject = subject_.has_value();
    if (hasBody || hasSubject) {
        uri += '?';
        if (hasBody)
            uri += "body=" + TextHelpers::percentEncode(*body_, UriComponents::QUERY_VALUE_KEEP);
        // The body always comes first: body "hi" with subject "x" gives "?body=hi&subject=x", and
        // a body alone gives "?body=hi".
        if (hasBody && hasSubject)
            uri += '&';
        if (hasSubject)
            uri += "subject=" + TextHelpers::percentEncode(*subject_, UriComponents::QUERY_VALUE_KEEP);
    }
    return uri;
}

} // namespace Barvik::Client::Result
