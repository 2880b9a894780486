#pragma once
// Maps the GS1 prefix (first three digits) of an EAN-13 or UPC-A code to the country text of the
// member organisation that issued it.

#include <optional>
#include <string>
#include <string_view>

namespace Barvik::OneD {

class EANManufacturerOrgSupport {
public:
    /// The country for the first three digits of `productCode`, or nullopt when the prefix falls in
    /// a gap of the table or the code does not start with three digits.
    static std::optional<std::string> lookupCountryIdentifier(std::string_view productCode);
};

} // namespace Barvik::OneD
