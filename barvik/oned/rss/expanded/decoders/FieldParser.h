#pragma once
// Splits the digits and characters of RSS Expanded general-purpose data into GS1 application
// identifier fields by the identifiers' known lengths.

#include "barvik/oned/rss/expanded/decoders/ElementString.h"

#include <optional>
#include <string_view>

namespace Barvik::OneD::RSS::Expanded::Decoders::FieldParser {

/// The fields of `rawInformation`, read from its start; nullopt when the first identifier is
/// unknown or its fixed-length field is cut short. An unknown identifier or a short fixed field
/// later on ends the list: the fields before it are kept.
std::optional<ApplicationIdentifierFields> parseFieldsInGeneralPurpose(std::string_view rawInformation);

} // namespace Barvik::OneD::RSS::Expanded::Decoders::FieldParser
