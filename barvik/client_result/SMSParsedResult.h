#pragma once
// A text message to one or more numbers, and the "sms:" URI that sends it.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class SMSParsedResult : public ParsedResult {
public:
    SMSParsedResult(std::vector<std::string> numbers, std::vector<OptionalString> vias, OptionalString subject,
                    OptionalString body);
    SMSParsedResult(std::string number, OptionalString via, OptionalString subject, OptionalString body);

    const std::vector<std::string>& Numbers() const { return numbers_; }
    const std::vector<OptionalString>& Vias() const { return vias_; }
    const OptionalString& Subject() const { return subject_; }
    const OptionalString& Body() const { return body_; }
    /// Every component percent-encoded, so decoded text cannot add recipients or parameters.
    std::string SMSURI() const;

private:
    std::vector<std::string> numbers_;
    std::vector<OptionalString> vias_;
    OptionalString subject_;
    OptionalString body_;
};

} // namespace Barvik::Client::Result
