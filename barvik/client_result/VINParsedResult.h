/*
 * Holds a vehicle identification number together with its sections. All values are set once in the
 * constructor and read only through getters, and DisplayResult builds a two-line text from them.
 */
#pragma once
// A vehicle identification number split into its sections.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class VINParsedResult : public ParsedResult {
public:
    VINParsedResult(std::string vin, std::string worldManufacturerID, std::string vehicleDescriptorSection,
                    std::string vehicleIdentifierSection, OptionalString countryCode, std::string vehicleAttributes,
                    int modelYear, char plantCode, std::string sequentialNumber);

    const std::string& VIN() const { return vin_; }
    const std::string& WorldManufacturerID() const { return worldManufacturerID_; }
    const std::string& VehicleDescriptorSection() const { return vehicleDescriptorSection_; }
    const std::string& VehicleIdentifierSection() const { return vehicleIdentifierSection_; }
    const OptionalString& CountryCode() const { return countryCode_; }
    const std::string& VehicleAttributes() const { return vehicleAttributes_; }
    int ModelYear() const { return modelYear_; }
    char PlantCode() const { return plantCode_; }
    const std::string& SequentialNumber() const { return sequentialNumber_; }

    std::string DisplayResult() const override;

private:
    std::string vin_;
    std::string worldManufacturerID_;
    std::string vehicleDescriptorSection_;
    std::string vehicleIdentifierSection_;
    // When this is absent, the display text leaves out the country code and the space after it.
    OptionalString countryCode_;
    std::string vehicleAttributes_;
    // Stored as given; the constructor does no range check.
    int modelYear_;
    // A single character, not a string, unlike the other sections.
    char plantCode_;
    std::string sequentialNumber_;
};

} // namespace Barvik::Client::Result
