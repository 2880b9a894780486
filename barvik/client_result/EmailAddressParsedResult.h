/*
 * Holds an e-mail address with optional subject, body and mailto URI, all stored exactly as passed
 * in. The constructor builds the display text from the address, subject and body in that order, so
 * the URI never appears in it.
 */
#pragma once
// An e-mail address with optional subject and body, and the "mailto:" URI that sends it.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class EmailAddressParsedResult : public ParsedResult {
public:
    EmailAddressParsedResult(OptionalString emailAddress, OptionalString subject, OptionalString body,
                             OptionalString mailtoURI)
        : ParsedResult(ParsedResultType::EMAIL_ADDRESS), emailAddress_(std::move(emailAddress)),
          subject_(std::move(subject)), body_(std::move(body)), mailtoURI_(std::move(mailtoURI))
    {
        maybeAppend(emailAddress_, displayResultValue_);
        maybeAppend(subject_, displayResultValue_);
        maybeAppend(body_, displayResultValue_);
    }
    const OptionalString& EmailAddress() const { return emailAddress_; }
    const OptionalString& Subject() const { return subject_; }
    const OptionalString& Body() const { return body_; }
    const OptionalString& MailtoURI() const { return mailtoURI_; }

private:
    OptionalString emailAddress_;
    OptionalString subject_;
    OptionalString body_;
    OptionalString mailtoURI_;
};

} // namespace Barvik::Client::Result
