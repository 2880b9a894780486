/*
 * Holds the SSID, encryption, password and hidden flag of a Wi-Fi network and builds the display
 * text once, in the constructor.
 */
#pragma once
// Settings to join a Wi-Fi network.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class WifiParsedResult : public ParsedResult {
public:
    // The constructor takes encryption first and SSID second, while the fields and the display
    // text put the SSID first.
    WifiParsedResult(OptionalString networkEncryption, OptionalString ssid, OptionalString password, bool hidden = false)
        : ParsedResult(ParsedResultType::WIFI), ssid_(std::move(ssid)), networkEncryption_(std::move(networkEncryption)),
          password_(std::move(password)), hidden_(hidden)
    {
        maybeAppend(ssid_, displayResultValue_);
        maybeAppend(networkEncryption_, displayResultValue_);
        maybeAppend(password_, displayResultValue_);
        // The hidden flag is turned into the text "True" or "False" so that it goes through the
        // same appending as the strings.
        maybeAppend(OptionalString(hidden_ ? "True" : "False"), displayResultValue_);
    }
    const OptionalString& Ssid() const { return ssid_; }
    const OptionalString& NetworkEncryption() const { return networkEncryption_; }
    const OptionalString& Password() const { return password_; }
    bool Hidden() const { return hidden_; }

private:
    OptionalString ssid_;
    OptionalString networkEncryption_;
    OptionalString password_;
    bool hidden_;
};

} // namespace Barvik::Client::Result
