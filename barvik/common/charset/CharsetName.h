#pragma once
// Character-set names as the converter registry compares them.

#include <string>
#include <string_view>

namespace Barvik::Common::Charset {

/// `name` lower-cased without punctuation, and without zeros that do not follow a digit
/// ("ISO-8859-01" and "iso885901" or "IBM-0437" and "ibm437" compare equal).
std::string normalizedName(std::string_view name);

} // namespace Barvik::Common::Charset
