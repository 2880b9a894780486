#pragma once
// The parsers for links, messages, numbers and places: each answers its reading or nullptr.

#include "barvik/client_result/ResultParser.h"

namespace Barvik::Client::Result {

#define BARVIK_DECLARE_PARSER(Name, Base)                                                                   \
    class Name : public Base {                                                                              \
    public:                                                                                                 \
        std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;                   \
    }

/// "MEBKM:" bookmarks.
BARVIK_DECLARE_PARSER(BookmarkDoCoMoResultParser, AbstractDoCoMoResultParser);
/// "MATMSG:" e-mail messages.
BARVIK_DECLARE_PARSER(EmailDoCoMoResultParser, AbstractDoCoMoResultParser);
/// "mailto:" URIs and bare addresses.
BARVIK_DECLARE_PARSER(EmailAddressResultParser, ResultParser);
/// "smtp:address:subject:body".
BARVIK_DECLARE_PARSER(SMTPResultParser, ResultParser);
BARVIK_DECLARE_PARSER(TelResultParser, ResultParser);
/// "sms:" and "mms:" URIs.
BARVIK_DECLARE_PARSER(SMSMMSResultParser, ResultParser);
/// "smsto:number:body" and "mmsto:".
BARVIK_DECLARE_PARSER(SMSTOMMSTOResultParser, ResultParser);
BARVIK_DECLARE_PARSER(GeoResultParser, ResultParser);
/// "WIFI:S:ssid;T:WPA;P:password;H:true;;".
BARVIK_DECLARE_PARSER(WifiResultParser, ResultParser);
/// "urlto:title:uri".
BARVIK_DECLARE_PARSER(URLTOResultParser, ResultParser);
BARVIK_DECLARE_PARSER(URIResultParser, ResultParser);
/// ISBN from EAN-13 symbols beginning with 978 or 979.
BARVIK_DECLARE_PARSER(ISBNResultParser, ResultParser);
/// UPC/EAN product numbers.
BARVIK_DECLARE_PARSER(ProductResultParser, ResultParser);
/// Vehicle identification numbers from Code 39, with their check digit verified.
BARVIK_DECLARE_PARSER(VINResultParser, ResultParser);

#undef BARVIK_DECLARE_PARSER

/// Whether the text plausibly is a URI: no space, and a scheme or a host name at its start.
bool isBasicallyValidURI(std::string_view uri);
/// Whether the text plausibly is an e-mail address: address characters only, with an "@".
bool isBasicallyValidEmailAddress(const OptionalString& email);

} // namespace Barvik::Client::Result
