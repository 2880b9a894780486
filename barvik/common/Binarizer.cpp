/*
 * Rejects a null luminance source at construction by throwing ArgumentException.
 */
#include "barvik/common/Binarizer.h"

#include "barvik/core/Exceptions.h"

namespace Barvik::Common {

Binarizer::Binarizer(std::shared_ptr<Common::LuminanceSource> source) : source_(std::move(source))
{
    if (!source_)
        throw ArgumentException("Source must be non-null.");
}

} // namespace Barvik::Common
