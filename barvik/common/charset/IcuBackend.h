#pragma once

#include "barvik/common/charset/CharsetBackend.h"

namespace Barvik::Common::Charset {

/// Character sets through ICU's converters: every name ICU's registry knows.
const CharsetBackend& icuBackend();

} // namespace Barvik::Common::Charset
