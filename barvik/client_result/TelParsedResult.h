/*
 * Holds a telephone number, its "tel:" URI and an optional title; the constructor builds the
 * display text from the number, then the title.
 */
#pragma once
// A telephone number and its "tel:" URI.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class TelParsedResult : public ParsedResult {
public:
    TelParsedResult(OptionalString number, OptionalString telURI, OptionalString title)
        : ParsedResult(ParsedResultType::TEL), number_(std::move(number)), telURI_(std::move(telURI)),
          title_(std::move(title))
    {
        // The tel URI is stored but left out of the display text.
        maybeAppend(number_, displayResultValue_);
        maybeAppend(title_, displayResultValue_);
    }
    const OptionalString& Number() const { return number_; }
    const OptionalString& TelURI() const { return telURI_; }
    const OptionalString& Title() const { return title_; }

private:
    OptionalString number_;
    OptionalString telURI_;
    OptionalString title_;
};

} // namespace Barvik::Client::Result
