#pragma once
// A URI with an optional title. `PossiblyMaliciousURI` warns of a user part before the host
// ("http://bank.example@evil.example"), of a scheme that is not a common web, mail or phone one
// ("javascript:", "file:", "data:"...) and of a URI the reader could not validate.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class URIParsedResult : public ParsedResult {
public:
    /// `validated`: false when the text was taken as a URI only because of its prefix.
    URIParsedResult(std::string_view uri, OptionalString title, bool validated = true);

    const std::string& URI() const { return uri_; }
    const OptionalString& Title() const { return title_; }
    bool PossiblyMaliciousURI() const { return possiblyMalicious_; }

    /// "http://" prepended to a URI without a scheme (or with only a host and port).
    static std::string massageURI(std::string_view uri);

private:
    std::string uri_;
    OptionalString title_;
    bool possiblyMalicious_;
};

} // namespace Barvik::Client::Result
