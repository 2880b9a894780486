// Places ("geo:" URIs) and Wi-Fi network settings.

#include "barvik/client_result/GeoParsedResult.h"
#include "barvik/client_result/Pattern.h"
#include "barvik/client_result/SimpleParsers.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/client_result/WifiParsedResult.h"

namespace Barvik::Client::Result {

namespace {

const Pattern& geoUrlPattern()
{
    // Case is ignored, so "GEO:" also matches. The number groups accept any run of digits, dots
    // and minus signs, so a malformed number such as "1.2.3" passes here and is rejected by
    // parseDecimal. Group 3 is the optional altitude and group 4 the optional query.
    static const Pattern pattern(R"(geo:([\-0-9.]+),([\-0-9.]+)(?:,([\-0-9.]+))?(?:\?(.*))?)", true);
    return pattern;
}

} // namespace

std::unique_ptr<ParsedResult> GeoResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const auto match = geoUrlPattern().matchWhole(*result.Text());
    if (!match)
        return nullptr;
    const auto& groups = match->groups;
    // Groups 1 and 2 are always set once the pattern matched. A bare "?" yields an empty query,
    // which is dropped so it shows up in neither the display text nor the links.
    OptionalString query = groups[4];
    if (query && query->empty())
        query.reset();

    const auto latitude = TextHelpers::parseDecimal(*groups[1], false);
    const auto longitude = TextHelpers::parseDecimal(*groups[2], false);
    // Bounds are inclusive: 90 and -180 are accepted, 90.5 is not.
    if (!latitude || !longitude || *latitude > 90.0 || *latitude < -90.0 || *longitude > 180.0 || *longitude < -180.0)
        return nullptr;
    double altitude = 0.0;
    if (groups[3]) {
        const auto parsed = TextHelpers::parseDecimal(*groups[3], false);
        // A negative altitude rejects the whole result instead of being ignored; zero is kept and
        // later treated as no altitude.
        if (!parsed || *parsed < 0.0)
            return nullptr;
        altitude = *parsed;
    }
    return std::make_unique<GeoParsedResult>(*latitude, *longitude, altitude, std::move(query));
}

std::unique_ptr<ParsedResult> WifiResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWith(*result.Text(), "WIFI:"))
        return nullptr;
    const std::string_view text = std::string_view(*result.Text()).substr(5);
    // Skips the five-character prefix. Each field runs to the next ';' that has no backslash
    // before it, has its escapes removed, and only its first occurrence is used.
    OptionalString ssid = matchSinglePrefixedField("S:", text, ';', false);
    if (!ssid || ssid->empty())
        return nullptr;
    OptionalString password = matchSinglePrefixedField("P:", text, ';', false);
    OptionalString type = matchSinglePrefixedField("T:", text, ';', false);
    // A missing T: field is read as an open network.
    if (!type)
        type = "nopass";
    const OptionalString hidden = matchSinglePrefixedField("H:", text, ';', false);
    // Only "true", in any case and with surrounding spaces allowed, marks the network hidden; any
    // other value or a missing field means visible.
    const bool isHidden = hidden && TextHelpers::equalsIgnoreCase(TextHelpers::trimView(*hidden), "true");
    return std::make_unique<WifiParsedResult>(std::move(type), std::move(ssid), std::move(password), isHidden);
}

} // namespace Barvik::Client::Result
