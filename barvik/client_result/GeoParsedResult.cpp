/*
 * Builds the display text of a geographic position and the two links derived from it. The
 * constructor fills the inherited display text once, using fixed twelve-digit fractions. GeoURI
 * and GoogleMapsURI format the same coordinates on each call with the general number format. An
 * altitude of zero or below is treated as absent by all three, and the query is appended as it
 * stands, without escaping.
 */
#include "barvik/client_result/GeoParsedResult.h"

#include "barvik/client_result/TextHelpers.h"

#include <cmath>

namespace Barvik::Client::Result {

namespace {

constexpr int DISPLAY_FRACTION_DIGITS = 12;
// Zoom used for low altitudes; each halving lowers it by one, and MAX_HALVINGS keeps it at 1 or
// above (19 - 18).
constexpr int MAX_ZOOM = 19;
constexpr int MAX_HALVINGS = 18;

} // namespace

GeoParsedResult::GeoParsedResult(double latitude, double longitude, double altitude, OptionalString query)
    : ParsedResult(ParsedResultType::GEO), latitude_(latitude), longitude_(longitude), altitude_(altitude),
      query_(std::move(query))
{
    // Writes straight into the base class's display text, which DisplayResult, Equals and
    // GetHashCode read.
    std::string& text = displayResultValue_;
    text = TextHelpers::formatFixed(latitude_, DISPLAY_FRACTION_DIGITS) + ", " +
           TextHelpers::formatFixed(longitude_, DISPLAY_FRACTION_DIGITS);
    if (altitude_ > 0.0)
        text += ", " + TextHelpers::formatFixed(altitude_, DISPLAY_FRACTION_DIGITS) + "m";
    if (query_)
        text += " (" + *query_ + ")";
}

std::string GeoParsedResult::GeoURI() const
{
    std::string uri = "geo:" + TextHelpers::formatGeneral(latitude_) + "," + TextHelpers::formatGeneral(longitude_);
    if (altitude_ > 0.0)
        uri += "," + TextHelpers::formatGeneral(altitude_);
    if (query_)
        uri += "?" + *query_;
    return uri;
}

std::string GeoParsedResult::GoogleMapsURI() const
{
    std::string uri = std::string(MAPS_BASE_URI) + "?ll=" + TextHelpers::formatGeneral(latitude_) + "," +
                      TextHelpers::formatGeneral(longitude_);
    if (altitude_ > 0.0) {
        // Thousands of feet, halved once per zoom level; kept in double so that any altitude works.
        double thousandsOfFeet = std::floor(altitude_ * 3.28 / 1000.0);
        int halvings = 0;
        // Example: 5000 m gives floor(16.4) = 16, halved to 8, 4, 2 and 1 in four steps, so z=15.
        // Below about 610 m the value is at most 1, no halving happens and z stays 19.
        while (thousandsOfFeet > 1.0 && halvings < MAX_HALVINGS) {
            thousandsOfFeet = std::floor(thousandsOfFeet / 2.0);
            ++halvings;
        }
        uri += "&z=" + std::to_string(MAX_ZOOM - halvings);
    }
    return uri;
}

} // namespace Barvik::Client::Result
