#pragma once

#include "barvik/common/charset/CharsetBackend.h"

namespace Barvik::Common::Charset {

/// Character sets from generated tables (CharsetTables.h): the converters and aliases the library
/// needs, without ICU at run time.
const CharsetBackend& tableBackend();

} // namespace Barvik::Common::Charset
