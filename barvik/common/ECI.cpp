#include "barvik/common/ECI.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/core/Exceptions.h"

#include <string>

namespace Barvik::Common {

const ECI* ECI::getECIByValue(int value)
{
    if (value < 0 || value > 999999)
        throw ArgumentException("Bad ECI value: " + std::to_string(value));
    if (value < 900) // character-set ECIs; the higher values name other interpretations
        return CharacterSetECI::getCharacterSetECIByValue(value);
    return nullptr;
}

} // namespace Barvik::Common
