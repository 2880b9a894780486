#pragma once
// A geographic position with optional altitude (metres) and query.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class GeoParsedResult : public ParsedResult {
public:
    /// The web-map service that GoogleMapsURI links to.
    static constexpr std::string_view MAPS_BASE_URI = "https://maps.google.com/";

    GeoParsedResult(double latitude, double longitude, double altitude, OptionalString query);

    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }
    double Altitude() const { return altitude_; }
    const OptionalString& Query() const { return query_; }
    std::string GeoURI() const;
    /// A map link centred on the position, zoomed out the higher the altitude.
    std::string GoogleMapsURI() const;

private:
    double latitude_;
    double longitude_;
    double altitude_;
    OptionalString query_;
};

} // namespace Barvik::Client::Result
