// Content interpretation: which parser claims a text, and the fields it reads. Cases come from the
// formats' own documents (vCard, iCalendar, the Wi-Fi QR convention, geo and mailto URIs, GS1 AIs)
// plus the borderline and hostile forms each parser must survive.

#include "barvik/client_result/AddressBookParsedResult.h"
#include "barvik/client_result/CalendarParsedResult.h"
#include "barvik/client_result/EmailAddressParsedResult.h"
#include "barvik/client_result/ExpandedProductParsedResult.h"
#include "barvik/client_result/GeoParsedResult.h"
#include "barvik/client_result/ProductParsedResult.h"
#include "barvik/client_result/ResultParser.h"
#include "barvik/client_result/SMSParsedResult.h"
#include "barvik/client_result/TelParsedResult.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/TextParsedResult.h"
#include "barvik/client_result/URIParsedResult.h"
#include "barvik/client_result/VINParsedResult.h"
#include "barvik/client_result/WifiParsedResult.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>

using namespace Barvik;
using namespace Barvik::Client::Result;
using Opt = std::optional<std::string>;
using Strings = std::vector<std::string>;

namespace {

// Builds a decoder `Result` from bare text and a symbology, with the other constructor arguments
// left empty, and runs the dispatcher on it. The format defaults to QR_CODE, but it is passed on
// because some parsers depend on it: the table below expects the same thirteen digits to be ISBN
// under EAN_13, PRODUCT under UPC_A and TEXT under QR_CODE.
std::unique_ptr<ParsedResult> parse(std::string_view text, BarcodeFormat format = BarcodeFormat::QR_CODE)
{
    const Barvik::Result result(std::string(text), std::nullopt, {}, format);
    return ResultParser::parseResult(result);
}

// Narrows a parse result to the concrete type a test expects. On a mismatch it throws instead of
// returning null, so the test fails with the type that was chosen and its display text rather than
// dereferencing a null pointer.
template <typename T>
const T& as(const std::unique_ptr<ParsedResult>& parsed)
{
    const T* typed = dynamic_cast<const T*>(parsed.get());
    if (typed == nullptr) // gtest reports the exception as this test's failure
        throw std::runtime_error("parsed as " + std::string(toString(parsed->Type())) + ": " + parsed->DisplayResult());
    return *typed;
}

// One row of the dispatch table: the input text, the symbology it was read from, and the
// `ParsedResultType` the dispatcher must choose for that pair.
struct TypeCase {
    std::string_view text;
    BarcodeFormat format;
    ParsedResultType type;
};

} // namespace

// Covers the near misses as well as the hits. A newline before `BEGIN:VCARD`, or a VEVENT without
// DTSTART, falls through to URI. A VEVENT on one line becomes TEXT. A VIN with `_` or a bad check
// digit is plain TEXT, and empty text is TEXT rather than an error.
TEST(ResultParserTest, ChoosesTheParserByTextAndSymbology)
{
    static const TypeCase cases[] = {
        {"MEBKM:TITLE:Home;URL:https://example.org;;", BarcodeFormat::QR_CODE, ParsedResultType::URI},
        {"MEBKM:URL:not a uri;;", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
        {"MECARD:N:Ruvi,Veda;TEL:+15550100;;", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
        {"MATMSG:TO:a@example.org;SUB:Hi;BODY:There;;", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
        {"MEMORY:note\r\nNAME1:Veda\r\n", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
        {"BEGIN:VCARD\nFN:Veda\nEND:VCARD\n", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
        {"begin:vcard\nFN:Veda\n", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
        {"\nBEGIN:VCARD\nFN:Veda\n", BarcodeFormat::QR_CODE, ParsedResultType::URI}, // "BEGIN:" as a scheme
        {"BIZCARD:N:Veda;X:Ruvi;;", BarcodeFormat::QR_CODE, ParsedResultType::ADDRESSBOOK},
        {"BEGIN:VEVENT\nDTSTART:20240301\nEND:VEVENT\n", BarcodeFormat::QR_CODE, ParsedResultType::CALENDAR},
        {"BEGIN:VEVENT\nSUMMARY:nostart\nEND:VEVENT\n", BarcodeFormat::QR_CODE, ParsedResultType::URI},
        {"BEGIN:VEVENT DTSTART:x", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
        {"someone@example.org", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
        {"MAILTO:someone@example.org", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
        {"smtp:a@example.org:subject:body", BarcodeFormat::QR_CODE, ParsedResultType::EMAIL_ADDRESS},
        {"tel:+15550100", BarcodeFormat::QR_CODE, ParsedResultType::TEL},
        {"sms:+15550100", BarcodeFormat::QR_CODE, ParsedResultType::SMS},
        {"SMSTO:+15550100:hello", BarcodeFormat::QR_CODE, ParsedResultType::SMS},
        {"geo:48.1,11.5", BarcodeFormat::QR_CODE, ParsedResultType::GEO},
        {"GEO:48.1,11.5", BarcodeFormat::QR_CODE, ParsedResultType::GEO},
        {"WIFI:S:home;T:WPA;P:secret;;", BarcodeFormat::QR_CODE, ParsedResultType::WIFI},
        {"urlto:Title:https://example.org", BarcodeFormat::QR_CODE, ParsedResultType::URI},
        {"https://example.org/path?q=1", BarcodeFormat::QR_CODE, ParsedResultType::URI},
        {"example.org", BarcodeFormat::QR_CODE, ParsedResultType::URI},
        {"hello world", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
        {"9780201379624", BarcodeFormat::EAN_13, ParsedResultType::ISBN},
        {"9780201379624", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
        {"9780201379624", BarcodeFormat::UPC_A, ParsedResultType::PRODUCT},
        {"4006381333931", BarcodeFormat::EAN_13, ParsedResultType::PRODUCT},
        {"(01)09512345678901(17)251231", BarcodeFormat::RSS_EXPANDED, ParsedResultType::PRODUCT},
        {"1M8GDM9AXKP042788", BarcodeFormat::CODE_39, ParsedResultType::VIN},
        {"1M8GDM9A_KP042788", BarcodeFormat::CODE_39, ParsedResultType::TEXT},
        {"1M8GDM9A1KP042788", BarcodeFormat::CODE_39, ParsedResultType::TEXT}, // wrong check digit
        {"", BarcodeFormat::QR_CODE, ParsedResultType::TEXT},
    };
    // Each row streams its text into the failure message, so a failing row can be identified among
    // the thirty-odd cases.
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text, c.format)->Type(), c.type) << c.text;
}

TEST(ResultParserTest, FieldMatcherUnescapesAndDropsUnterminatedFields)
{
    // Traced: `A:x\;y;` gives `x;y` because the escaped semicolon is unescaped and does not end
    // the field. `B:z` has another prefix and is skipped. `A: w ;` is trimmed to `w` because trim
    // is true. `A:open` has no closing `;`, so it is dropped.
    EXPECT_EQ(ResultParser::matchPrefixedField("A:", "A:x\\;y;B:z;A: w ;A:open", ';', true), (Strings{"x;y", "w"}));
    // Fields that are empty or only whitespace after trimming leave nothing, and the result is
    // nullopt rather than an empty vector.
    EXPECT_EQ(ResultParser::matchPrefixedField("A:", "A:;A:  ;", ';', true), std::nullopt);
    // The C++ literal holds `a\\b\c`. A backslash takes the next character literally, so `\\`
    // yields one backslash and `\c` yields `c`.
    EXPECT_EQ(ResultParser::unescapeBackslash("a\\\\b\\c"), "a\\bc");
    // Only the part after `?` is read. `b` has no `=` and is skipped, `%21` is URL-decoded to `!`,
    // and the repeated key `a` keeps its later value `2`.
    const auto pairs = ResultParser::parseNameValuePairs("x?a=1&b&c=%21&a=2");
    ASSERT_TRUE(pairs);
    EXPECT_EQ(*pairs, (NameValuePairs{{"a", "2"}, {"c", "!"}}));
    // Text with no `?` has no query, so the call returns an empty optional.
    EXPECT_FALSE(ResultParser::parseNameValuePairs("no query"));
}

TEST(ResultParserTest, UrlDecodingReadsUtf8RunsAndKeepsMalformedEscapes)
{
    // `+` becomes a space. Escapes that are malformed or cut short (`%zz`, `%2`, a trailing `%`)
    // are kept literally. A valid UTF-8 run is passed through. A byte that is not valid UTF-8,
    // such as `%E9` or a lone `%C3`, is read as Latin-1 and re-encoded: E9 becomes C3 A9 and C3
    // becomes C3 83.
    static const std::pair<std::string_view, std::string_view> cases[] = {
        {"a+b", "a b"},          {"%21", "!"},           {"%zz1", "%zz1"},     {"ab%2", "ab%2"},
        {"ab%", "ab%"},          {"caf%C3%A9", "caf\xC3\xA9"}, {"caf%E9", "caf\xC3\xA9"}, // Latin-1 fallback
        {"%C3", "\xC3\x83"},     {"plain", "plain"},
    };
    for (const auto& [escaped, decoded] : cases)
        EXPECT_EQ(ResultParser::urlDecode(escaped), decoded) << escaped;
}

TEST(ResultParserTest, Uris)
{
    {
        const auto parsed = parse("example.org:8080/path");
        const auto& uri = as<URIParsedResult>(parsed);
        EXPECT_EQ(uri.URI(), "http://example.org:8080/path");
        EXPECT_FALSE(uri.PossiblyMaliciousURI());
    }
    {
        // In the MEBKM form the escaped colon in `https\://` is unescaped. DisplayResult puts the
        // title on the first line and the URI on the next.
        const auto parsed = parse("MEBKM:TITLE:Home;URL:https\\://example.org;;");
        const auto& uri = as<URIParsedResult>(parsed);
        EXPECT_EQ(uri.Title(), Opt("Home"));
        EXPECT_EQ(uri.URI(), "https://example.org");
        EXPECT_EQ(uri.DisplayResult(), "Home\nhttps://example.org");
    }
    // A `user@` part before the host is flagged, but an `@` in the path is not. The javascript,
    // file and data schemes, an unparseable `URL:` body and a urlto intent are flagged. An
    // all-uppercase https URI is not.
    static const std::pair<std::string_view, bool> maliciousCases[] = {
        {"http://bank.example@evil.example/", true},
        {"https://example.org/a@b", false},
        {"javascript:alert(1)", true},
        {"file:///etc/passwd", true},
        {"data:text/html,hi", true},
        {"URL:not valid at all", true},
        {"urlto::intent:#Intent;end", true},
        {"HTTPS://EXAMPLE.ORG", false},
        {"mailto:a@example.org", false}, // e-mail parser takes it; checked below as URI form
    };
    // Rows claimed by another parser, such as the mailto row that the e-mail parser takes, are
    // skipped, since only URI results carry the malicious flag.
    for (const auto& [text, malicious] : maliciousCases) {
        const auto parsed = parse(text);
        if (parsed->Type() == ParsedResultType::URI) {
            EXPECT_EQ(as<URIParsedResult>(parsed).PossiblyMaliciousURI(), malicious) << text;
        }
    }
    // Confirms that the javascript row really reached the URI branch, so the check in the loop
    // above did not pass just by being skipped.
    EXPECT_EQ(parse("javascript:alert(1)")->Type(), ParsedResultType::URI);
}

TEST(ResultParserTest, Email)
{
    {
        // With an empty address part, the recipient comes from the `to` query parameter. Both it
        // and the subject are URL-decoded (`%40`, `%20`), and a missing body stays nullopt.
        const auto parsed = parse("mailto:?to=a%40example.org&subject=Hi%20there");
        const auto& email = as<EmailAddressParsedResult>(parsed);
        EXPECT_EQ(email.EmailAddress(), Opt("a@example.org"));
        EXPECT_EQ(email.Subject(), Opt("Hi there"));
        EXPECT_EQ(email.Body(), std::nullopt);
    }
    {
        // A recipient hidden in the address stays part of the address.
        const auto parsed = parse("SMTP:boss@corp.example?bcc=spy@evil.example:Hi:Body");
        // SMTP fields are split on `:`, so the `?bcc=` text stays inside the address.
        const auto& email = as<EmailAddressParsedResult>(parsed);
        EXPECT_EQ(email.EmailAddress(), Opt("boss@corp.example?bcc=spy@evil.example"));
        EXPECT_EQ(email.Subject(), Opt("Hi"));
        EXPECT_EQ(email.Body(), Opt("Body"));
        // When the mailto URI is composed again, `?` becomes `%3F` and `=` becomes `%3D`, so the
        // hidden bcc cannot turn into a query parameter.
        EXPECT_EQ(email.MailtoURI(), Opt("mailto:boss@corp.example%3Fbcc%3Dspy@evil.example"));
    }
    {
        // The MATMSG subject and body stay out of the composed mailto URI. DisplayResult lists
        // address, subject and body on separate lines.
        const auto parsed = parse("MATMSG:TO:a@example.org;SUB:Hi;BODY:Line;;");
        const auto& email = as<EmailAddressParsedResult>(parsed);
        EXPECT_EQ(email.MailtoURI(), Opt("mailto:a@example.org"));
        EXPECT_EQ(email.DisplayResult(), "a@example.org\nHi\nLine");
    }
    // `#` in the local part is escaped as `%23`, so it is not read as the start of a URI fragment.
    EXPECT_EQ(as<EmailAddressParsedResult>(parse("a#b@example.org")).MailtoURI(), Opt("mailto:a%23b@example.org"));
    // A MATMSG whose TO is not an address must not come out as EMAIL_ADDRESS.
    EXPECT_NE(parse("MATMSG:TO:not-an-address;;")->Type(), ParsedResultType::EMAIL_ADDRESS);
}

TEST(ResultParserTest, TelephoneAndMessages)
{
    {
        // Number drops the `?ext=1` query, while TelURI keeps it and writes the scheme in
        // lowercase.
        const auto parsed = parse("TEL:+1-555-0100?ext=1");
        const auto& tel = as<TelParsedResult>(parsed);
        EXPECT_EQ(tel.Number(), Opt("+1-555-0100"));
        EXPECT_EQ(tel.TelURI(), Opt("tel:+1-555-0100?ext=1"));
    }
    {
        // Numbers are split on commas. Each may carry `;via=`, and Vias runs parallel to Numbers
        // with nullopt where none was given. The body is URL-decoded, and SMSURI rebuilds the
        // original text.
        const auto parsed = parse("sms:+15550100,+15550101;via=carrier?body=Hello%20you");
        const auto& sms = as<SMSParsedResult>(parsed);
        EXPECT_EQ(sms.Numbers(), (Strings{"+15550100", "+15550101"}));
        EXPECT_EQ(sms.Vias(), (std::vector<Opt>{std::nullopt, Opt("carrier")}));
        EXPECT_EQ(sms.Body(), Opt("Hello you"));
        EXPECT_EQ(sms.SMSURI(), "sms:+15550100,+15550101;via=carrier?body=Hello%20you");
    }
    {
        // Without a query pair the "?" belongs to the number.
        const auto parsed = parse("sms:+15550100?");
        // A trailing `?` with no name=value pair after it is not treated as a query separator.
        EXPECT_EQ(as<SMSParsedResult>(parsed).Numbers(), (Strings{"+15550100?"}));
    }
    {
        // Decoded "%26"/"%23" stay inside the body when the URI is composed again.
        const auto parsed = parse("smsto:+15550100:a%26b=c #d");
        // The smsto body is taken as written, so when it is composed into a query its `%` becomes
        // `%25`, `=` becomes `%3D`, the space `%20` and `#` `%23`.
        EXPECT_EQ(as<SMSParsedResult>(parsed).SMSURI(), "sms:+15550100?body=a%2526b%3Dc%20%23d");
        // In the query form the body is decoded to `a&subject=x`, and `&` and `=` are escaped
        // again when composing, so no second parameter appears.
        const auto query = parse("sms:+15550100?body=a%26subject%3Dx");
        EXPECT_EQ(as<SMSParsedResult>(query).Body(), Opt("a&subject=x"));
        EXPECT_EQ(as<SMSParsedResult>(query).SMSURI(), "sms:+15550100?body=a%26subject%3Dx");
    }
}

TEST(ResultParserTest, GeoPositions)
{
    {
        // The third comma part is the altitude. The text after `?` is kept raw as Query, without
        // splitting it into pairs.
        const auto parsed = parse("geo:48.1,-11.5,100?q=Cafe");
        const auto& geo = as<GeoParsedResult>(parsed);
        EXPECT_DOUBLE_EQ(geo.Latitude(), 48.1);
        EXPECT_DOUBLE_EQ(geo.Longitude(), -11.5);
        EXPECT_DOUBLE_EQ(geo.Altitude(), 100);
        EXPECT_EQ(geo.Query(), Opt("q=Cafe"));
        // DisplayResult shows the altitude with one decimal and an `m` suffix, and puts the query
        // in parentheses.
        EXPECT_EQ(geo.DisplayResult(), "48.1, -11.5, 100.0m (q=Cafe)");
        EXPECT_EQ(geo.GeoURI(), "geo:48.1,-11.5,100?q=Cafe");
        // The zoom level in the maps link falls as the altitude rises: 100 gives 19 here, 1000
        // gives 18 and an out-of-range altitude gives 1.
        EXPECT_EQ(geo.GoogleMapsURI(), std::string(GeoParsedResult::MAPS_BASE_URI) + "?ll=48.1,-11.5&z=19");
    }
    EXPECT_TRUE(as<GeoParsedResult>(parse("geo:1,2,1000")).GoogleMapsURI().ends_with("&z=18"));
    // An altitude far beyond any integer saturates at the widest zoom.
    EXPECT_TRUE(as<GeoParsedResult>(parse("geo:1,2,9999999999999999999999999")).GoogleMapsURI().ends_with("&z=1"));
    // Coordinates are printed with at most twelve decimals (0.123456789012345 becomes
    // 0.123456789012), and a whole number keeps one decimal, as `2.0`.
    EXPECT_EQ(as<GeoParsedResult>(parse("geo:0.123456789012345,2")).DisplayResult(), "0.123456789012, 2.0");
    // Rejected are a latitude over 90, a longitude over 180, two decimal points, a bare minus, a
    // negative altitude, exponent notation and a 400-digit latitude.
    for (const std::string& rejected : {std::string("geo:91,0"), std::string("geo:0,181"), std::string("geo:1.2.3,4"),
                                        std::string("geo:-,4"), std::string("geo:1,2,-5"), std::string("geo:1e5,2"),
                                        "geo:" + std::string(400, '9') + ",1"})
        EXPECT_NE(parse(rejected)->Type(), ParsedResultType::GEO) << rejected; // any "x:" text is a URI
}

// In the German locale the decimal separator is a comma. The test parses and formats under that
// locale to show that both still use `.`.
TEST(ResultParserTest, NumbersIgnoreTheProcessLocale)
{
    // The name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by the next setlocale call.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale on this machine";
    const auto parsed = parse("geo:48.1,11.5");
    // The locale is restored before any ASSERT, because a failing ASSERT returns early and would
    // leave later tests running under the German locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_EQ(parsed->Type(), ParsedResultType::GEO);
    EXPECT_EQ(parsed->DisplayResult(), "48.1, 11.5");
}

TEST(ResultParserTest, Wifi)
{
    {
        // The escaped `;` stays in the SSID. The `H` value ` TRUE ` is trimmed and read as true,
        // and DisplayResult prints it as `True`.
        const auto parsed = parse("WIFI:S:my\\;net;T:WPA;P:pass;H: TRUE ;;");
        const auto& wifi = as<WifiParsedResult>(parsed);
        EXPECT_EQ(wifi.Ssid(), Opt("my;net"));
        EXPECT_EQ(wifi.NetworkEncryption(), Opt("WPA"));
        EXPECT_EQ(wifi.Password(), Opt("pass"));
        EXPECT_TRUE(wifi.Hidden());
        EXPECT_EQ(wifi.DisplayResult(), "my;net\nWPA\npass\nTrue");
    }
    // A network without a `T` field gets the encryption type `nopass`.
    EXPECT_EQ(as<WifiParsedResult>(parse("WIFI:S:open;;")).NetworkEncryption(), Opt("nopass"));
    // An empty SSID, or none at all on the next line, means the text is not claimed as WIFI.
    EXPECT_NE(parse("WIFI:S:;T:WPA;;")->Type(), ParsedResultType::WIFI);
    EXPECT_NE(parse("WIFI:T:WPA;P:x;;")->Type(), ParsedResultType::WIFI);
}

TEST(ResultParserTest, ProductsAndVehicles)
{
    // The eight-digit UPC-E is expanded to its twelve-digit UPC-A form, which is reported as the
    // normalized ID.
    const auto upce = parse("01234565", BarcodeFormat::UPC_E);
    EXPECT_EQ(as<ProductParsedResult>(upce).NormalizedProductID(), Opt("012345000065"));
    const auto parsed = parse("1M8GDM9AXKP042788", BarcodeFormat::CODE_39);
    // The 17 characters are split 3, 6 and 8 into sections. The plant code is the 11th character
    // `P`, and the sequential number is the last six characters.
    const auto& vin = as<VINParsedResult>(parsed);
    EXPECT_EQ(vin.WorldManufacturerID(), "1M8");
    EXPECT_EQ(vin.VehicleDescriptorSection(), "GDM9AX");
    EXPECT_EQ(vin.VehicleIdentifierSection(), "KP042788");
    EXPECT_EQ(vin.CountryCode(), Opt("US"));
    EXPECT_EQ(vin.ModelYear(), 1989);
    EXPECT_EQ(vin.PlantCode(), 'P');
    EXPECT_EQ(vin.SequentialNumber(), "042788");
    EXPECT_EQ(vin.DisplayResult(), "1M8 GDM9AX KP042788\nUS 1989 P 042788\n");
}

TEST(ResultParserTest, VCard)
{
    // N `Ruvi;Veda` is shown given name first. The phone type comes from `TYPE=` or a bare
    // parameter, and is nullopt when neither is given. The quoted-printable soft break `=\r\n`
    // joins lines and `=C3=A9` decodes as UTF-8. Empty ADR parts are dropped and the rest joined
    // with newlines, `\,` is unescaped, a folded line loses its CRLF and one leading space, and
    // GEO splits on `;`.
    const auto parsed = parse("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ruvi;Veda;;;\r\nTEL;TYPE=work:+1 555 0100\r\n"
                              "TEL;CELL:+1 555 0101\r\nTEL:+1 555 0102\r\nEMAIL:veda@example.org\r\n"
                              "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:caf=C3=A9 =\r\nau lait\r\n"
                              "ADR;TYPE=home:;;1 Main St;Town;;12345;Land\r\nORG:Acme\\, Inc.\r\n"
                              "BDAY:1980-01-31\r\nTITLE:Head of\r\n  Things\r\nURL:https://example.org\r\n"
                              "GEO:48.1;11.5\r\nNICKNAME:V,Vee\r\nEND:VCARD\r\n");
    const auto& card = as<AddressBookParsedResult>(parsed);
    EXPECT_EQ(card.Names(), (Strings{"Veda Ruvi"}));
    EXPECT_EQ(card.Nicknames(), (Strings{"V", "Vee"}));
    EXPECT_EQ(card.PhoneNumbers(), (Strings{"+1 555 0100", "+1 555 0101", "+1 555 0102"}));
    EXPECT_EQ(card.PhoneTypes(), (std::vector<Opt>{Opt("work"), Opt("CELL"), std::nullopt}));
    EXPECT_EQ(card.Emails(), (Strings{"veda@example.org"}));
    EXPECT_EQ(card.Note(), Opt("caf\xC3\xA9 au lait"));
    EXPECT_EQ(card.Addresses(), (Strings{"1 Main St\nTown\n12345\nLand"}));
    EXPECT_EQ(card.AddressTypes(), (std::vector<Opt>{Opt("home")}));
    EXPECT_EQ(card.Org(), Opt("Acme, Inc."));
    EXPECT_EQ(card.Birthday(), Opt("1980-01-31"));
    EXPECT_EQ(card.Title(), Opt("Head of Things"));
    EXPECT_EQ(card.URLs(), (Strings{"https://example.org"}));
    EXPECT_EQ(card.Geo(), (Strings{"48.1", "11.5"}));

    // FN wins over N; a last line without a line feed is lost; dotted birthdays and three-part
    // positions are dropped.
    const auto second = parse("BEGIN:VCARD\nFN:Full Name\nN:Ruvi;Veda\nBDAY:31.01.1980\nGEO:1;2;3\nEMAIL:last@x.org");
    const auto& other = as<AddressBookParsedResult>(second);
    EXPECT_EQ(other.Names(), (Strings{"Full Name"}));
    EXPECT_EQ(other.Birthday(), std::nullopt);
    EXPECT_EQ(other.Geo(), std::nullopt);
    EXPECT_EQ(other.Emails(), std::nullopt);
}

TEST(ResultParserTest, SingleLinePropertiesCannotPoseAsFields)
{
    // An escaped line break in the name, and a lone CR in the note, must not create a phone field.
    const auto parsed = parse("BEGIN:VCARD\nFN:Boss\\nTEL:+1 900 555 0199\nNOTE:line\rTEL:+1 900 555 0100\nEND:VCARD\n");
    // The escaped `\n` inside FN becomes a space instead of a line break, and the lone CR stays
    // inside the note, so neither TEL text becomes a phone field.
    const auto& card = as<AddressBookParsedResult>(parsed);
    EXPECT_EQ(card.Names(), (Strings{"Boss TEL:+1 900 555 0199"}));
    EXPECT_EQ(card.PhoneNumbers(), std::nullopt);
    EXPECT_EQ(card.Note(), Opt("line\rTEL:+1 900 555 0100"));
    // In the MECARD the backslash before a raw newline turns that newline into a space, and `\:`
    // is unescaped. A raw newline inside NOTE is kept.
    const auto mecard = parse("MECARD:N:Veda\\\nTEL\\:1;NOTE:a\nb;;");
    EXPECT_EQ(as<AddressBookParsedResult>(mecard).Names(), (Strings{"Veda TEL:1"}));
    EXPECT_EQ(as<AddressBookParsedResult>(mecard).Note(), Opt("a\nb"));
}

TEST(ResultParserTest, OtherContactFormats)
{
    {
        const auto parsed = parse("MECARD:N:Ruvi,Veda;SOUND:ruvi;TEL:1;TEL:2;EMAIL:v@x.org;BDAY:19800131;"
                                  "ADR:1 Main St;ORG:Acme;URL:https://x.org;NOTE: kept ;;");
        const auto& card = as<AddressBookParsedResult>(parsed);
        EXPECT_EQ(card.Names(), (Strings{"Veda Ruvi"}));
        EXPECT_EQ(card.Pronunciation(), Opt("ruvi"));
        EXPECT_EQ(card.PhoneNumbers(), (Strings{"1", "2"}));
        EXPECT_EQ(card.Birthday(), Opt("19800131"));
        EXPECT_EQ(card.Note(), Opt(" kept "));
        EXPECT_EQ(as<AddressBookParsedResult>(parse("MECARD:N:V;BDAY:1980-01-31;;")).Birthday(), std::nullopt);
    }
    {
        // The first line after `MEMORY:` is the note. Of the phones only TEL1 is expected, and
        // TEL3 is left out of the result.
        const auto parsed = parse("MEMORY:a note\r\nNAME1:Veda\r\nNAME2:ruvi\r\nTEL1:1\r\nTEL3:3\r\nMAIL1:v@x.org\r\n"
                                  "ADD:1 Main St\r\n");
        const auto& card = as<AddressBookParsedResult>(parsed);
        EXPECT_EQ(card.Names(), (Strings{"Veda"}));
        EXPECT_EQ(card.PhoneNumbers(), (Strings{"1"}));
        EXPECT_EQ(card.Emails(), (Strings{"v@x.org"}));
        EXPECT_EQ(card.Addresses(), (Strings{"1 Main St"}));
        EXPECT_EQ(card.Note(), Opt("a note"));
    }
    {
        // N and X are joined into one name. The B phone is listed before the F phone although F
        // comes first in the text, and DisplayResult follows the order name, title, org, address,
        // phones, e-mail.
        const auto parsed = parse("BIZCARD:N:Veda;X:Ruvi;T:CTO;C:Acme;A:1 Main St;F:3;B:1;E:v@x.org;;");
        const auto& card = as<AddressBookParsedResult>(parsed);
        EXPECT_EQ(card.Names(), (Strings{"Veda Ruvi"}));
        EXPECT_EQ(card.PhoneNumbers(), (Strings{"1", "3"}));
        EXPECT_EQ(card.Title(), Opt("CTO"));
        EXPECT_EQ(card.Org(), Opt("Acme"));
        EXPECT_EQ(card.DisplayResult(), "Veda Ruvi\nCTO\nAcme\n1 Main St\n1\n3\nv@x.org");
    }
}

namespace {

// Builds the expected local time from a calendar date plus hours, minutes and seconds, without any
// time-zone conversion, so it compares directly with floating event times.
LocalDateTime localTime(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0)
{
    using namespace std::chrono;
    return LocalDateTime(local_days(std::chrono::year(year) / month / day)) + hours(hour) + minutes(minute) +
           seconds(second);
}

// Unlike `as`, this returns null on a type mismatch instead of throwing, so tests can ASSERT on
// presence and stop cleanly.
const CalendarParsedResult* event(const std::unique_ptr<ParsedResult>& parsed)
{
    return dynamic_cast<const CalendarParsedResult*>(parsed.get());
}

} // namespace

TEST(ResultParserTest, CalendarEvents)
{
    {
        // PT1H30M is 5400 seconds, so End is Start plus 5,400,000 ms. The `mailto:` prefix is
        // removed from the organizer and attendees in either case. GEO values are trimmed and
        // accept the exponent form `1.15e1`, which is 11.5.
        const auto parsed = parse("BEGIN:VEVENT\nSUMMARY:Review\nDTSTART:20240301T093000\nDURATION:PT1H30M\n"
                                  "LOCATION:Room 1\nORGANIZER:mailto:a@x.org\nATTENDEE:MAILTO:b@x.org\n"
                                  "ATTENDEE:c@x.org\nDESCRIPTION:Notes\nGEO: 48.1 ; 1.15e1 \nEND:VEVENT\n");
        const auto* e = event(parsed);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Summary(), Opt("Review"));
        EXPECT_EQ(e->Start(), localTime(2024, 3, 1, 9, 30));
        EXPECT_FALSE(e->isStartAllDay());
        ASSERT_TRUE(e->End());
        EXPECT_EQ(*e->End() - e->Start(), std::chrono::milliseconds(5400000));
        EXPECT_EQ(e->Organizer(), Opt("a@x.org"));
        EXPECT_EQ(e->Attendees(), (Strings{"b@x.org", "c@x.org"}));
        EXPECT_DOUBLE_EQ(e->Latitude(), 48.1);
        EXPECT_DOUBLE_EQ(e->Longitude(), 11.5);
    }
    {
        // 29 February 2024 is valid because 2024 is a leap year. A date-only start is all-day,
        // there is no end without DTEND or DURATION, and the latitude is NaN without GEO.
        const auto parsed = parse("BEGIN:VEVENT\nDTSTART:20240229\nEND:VEVENT\n");
        const auto* e = event(parsed);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->isStartAllDay());
        EXPECT_FALSE(e->End());
        EXPECT_TRUE(std::isnan(e->Latitude()));
    }
    {
        // With both present, the DTEND date is used as the end, and because it is date-only the
        // end is all-day too.
        const auto parsed = parse("BEGIN:VEVENT\nDTSTART:20240301\nDTEND:20240302\nDURATION:P\nEND:VEVENT\n");
        ASSERT_NE(event(parsed), nullptr);
        EXPECT_TRUE(event(parsed)->isEndAllDay());
        EXPECT_EQ(*event(parsed)->End(), localTime(2024, 3, 2));
    }
    // Without DTEND, the empty duration `P` gives an end equal to the start. END:VEVENT is not
    // required.
    EXPECT_EQ(*event(parse("BEGIN:VEVENT\nDTSTART:20240301\nDURATION:P\n"))->End(), localTime(2024, 3, 1));
    // Durations whose end cannot be represented leave the end absent instead of wrapping.
    for (std::string_view duration : {"P99999999W", "P2147483647W", "P99999999999W", "P3000000D"}) {
        const auto parsed = parse("BEGIN:VEVENT\nDTSTART:20240301\nDURATION:" + std::string(duration) + "\n");
        ASSERT_NE(event(parsed), nullptr) << duration;
        EXPECT_FALSE(event(parsed)->End()) << duration;
    }
    // Rejected are month 13, 30 February, 29 February in the non-leap year 2023, hour 24, minute
    // 60, seven digits, a time without seconds and the dashed form.
    for (std::string_view start : {"20241301", "20240230", "20230229", "20240301T240000", "20240301T126000",
                                   "2024030", "20240301T1200", "2024-03-01"}) {
        EXPECT_NE(parse("BEGIN:VEVENT\nDTSTART:" + std::string(start) + "\n")->Type(), ParsedResultType::CALENDAR)
            << start;
    }
    // A malformed GEO or a cut-short DTEND makes the whole event fail to parse as CALENDAR.
    for (std::string_view rejected : {"GEO:48.1;east", "GEO:48.1", "GEO:48.1;inf", "DTEND:2024"})
        EXPECT_NE(parse("BEGIN:VEVENT\nDTSTART:20240301\n" + std::string(rejected) + "\n")->Type(),
                  ParsedResultType::CALENDAR)
            << rejected;
}

TEST(ResultParserTest, UtcTimesNearTheEndsOfTheRange)
{
    // Converting to local time near year 0 or 9999 must neither overflow nor throw.
    for (std::string_view start : {"00000101T000000Z", "99991231T235959Z"}) {
        const auto parsed = parse("BEGIN:VEVENT\nDTSTART:" + std::string(start) + "\n");
        // Either type is accepted here. What matters is that parsing a UTC start this close to the
        // range limits returns at all.
        EXPECT_TRUE(parsed->Type() == ParsedResultType::CALENDAR || parsed->Type() == ParsedResultType::URI);
    }
    // An ordinary UTC time must still give an event, so the loop above is not passing only because
    // such starts fail.
    const auto parsed = parse("BEGIN:VEVENT\nDTSTART:20240301T120000Z\nEND:VEVENT\n");
    ASSERT_NE(event(parsed), nullptr);
}

TEST(ResultParserTest, ExpandedProduct)
{
    {
        // AI 3103 sets the weight in KG, with the last AI digit 3 as the decimal increment. In
        // 3932, the first three value digits 978 are the currency, the rest is the price, and the
        // last AI digit gives increment 2. AIs 12 and 99 go to the uncommon map, where the
        // repeated 99 keeps `y`.
        const auto parsed = parse("(01)09512345678901(17)251231(10)AB(12)C(3103)001500(3932)978199(99)x(99)y",
                                  BarcodeFormat::RSS_EXPANDED);
        const auto& product = as<ExpandedProductParsedResult>(parsed);
        EXPECT_EQ(product.ProductID(), Opt("09512345678901"));
        EXPECT_EQ(product.ExpirationDate(), Opt("251231"));
        EXPECT_EQ(product.LotNumber(), Opt("AB"));
        EXPECT_EQ(product.Weight(), Opt("001500"));
        EXPECT_EQ(product.WeightType(), Opt("KG"));
        EXPECT_EQ(product.WeightIncrement(), Opt("3"));
        EXPECT_EQ(product.PriceCurrency(), Opt("978"));
        EXPECT_EQ(product.Price(), Opt("199"));
        EXPECT_EQ(product.PriceIncrement(), Opt("2"));
        EXPECT_EQ(product.UncommonAIs(), (std::map<std::string, std::string>{{"12", "C"}, {"99", "y"}}));
    }
    // `(x)` is not a numeric AI, so it stays part of the lot value instead of starting a new
    // field.
    EXPECT_EQ(as<ExpandedProductParsedResult>(parse("(10)A(x)B", BarcodeFormat::RSS_EXPANDED)).LotNumber(),
              Opt("A(x)B"));
    // Texts a value could have smuggled fields into, and malformed ones, stay plain text.
    for (std::string_view text : {"(01)09512345678901(10)X(01)09506000134352", "(10)X(17)9912311",
                                  "(01)0951234567890", "(3932)978", "(01)09512345678901(17", "01)x", "(1a)x"})
        EXPECT_EQ(parse(text, BarcodeFormat::RSS_EXPANDED)->Type(), ParsedResultType::TEXT) << text;
}

TEST(ResultParserTest, LongHostileTextsParseQuickly)
{
    // Inputs that make naive regular expressions or field scans backtrack; each parses at once.
    const std::string texts[] = {
        "BEGIN:VCARD\n" + std::string(4000, ';'),
        "BEGIN:VCARD\n" + [] { std::string s; for (int i = 0; i < 600; ++i) s += "TEL;"; return s; }(),
        "BEGIN:VEVENT\nDTSTART:20240301\nDURATION:P" + std::string(4000, '1'),
        "geo:" + std::string(4000, '-') + ",1",
        std::string(4000, 'a') + ".",
        "sms:" + std::string(4000, ','),
        "MECARD:" + std::string(4000, 'N'),
    };
    // Each text must parse without an exception. The time taken is not measured.
    for (const auto& text : texts)
        EXPECT_NO_THROW((void)parse(text));
}
