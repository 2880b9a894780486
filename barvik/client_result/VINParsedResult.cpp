/*
 * Stores the sections of a vehicle identification number, already split by the caller, and formats
 * them as two lines of display text.
 */
#include "barvik/client_result/VINParsedResult.h"

namespace Barvik::Client::Result {

VINParsedResult::VINParsedResult(std::string vin, std::string worldManufacturerID, std::string vehicleDescriptorSection,
                                 std::string vehicleIdentifierSection, OptionalString countryCode,
                                 std::string vehicleAttributes, int modelYear, char plantCode,
                                 std::string sequentialNumber)
    : ParsedResult(ParsedResultType::VIN), vin_(std::move(vin)), worldManufacturerID_(std::move(worldManufacturerID)),
      vehicleDescriptorSection_(std::move(vehicleDescriptorSection)),
      vehicleIdentifierSection_(std::move(vehicleIdentifierSection)), countryCode_(std::move(countryCode)),
      vehicleAttributes_(std::move(vehicleAttributes)), modelYear_(modelYear), plantCode_(plantCode),
      sequentialNumber_(std::move(sequentialNumber))
{
}

// The first line is the three sections joined by spaces, for example "ABC DEF GHI\n". The second
// line is the country code (when present), the model year, the plant code and the sequential
// number. vin_ and vehicleAttributes_ are not shown.
std::string VINParsedResult::DisplayResult() const
{
    std::string text = worldManufacturerID_ + " " + vehicleDescriptorSection_ + " " + vehicleIdentifierSection_ + "\n";
    if (countryCode_)
        text += *countryCode_ + " ";
    // plantCode_ is a char, so it is appended as a single character.
    text += std::to_string(modelYear_) + " " + plantCode_ + " " + sequentialNumber_ + "\n";
    return text;
}

} // namespace Barvik::Client::Result
