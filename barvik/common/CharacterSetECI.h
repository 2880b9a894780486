#pragma once
// The table from ECI values to character-set names (the AIM assignments) and back.

#include "barvik/common/ECI.h"

#include <string_view>

namespace Barvik::Common {

/// One registered character-set ECI. Entries are static and live for the whole process; lookups
/// hand out non-owning pointers to them (nullptr: not registered).
class CharacterSetECI final : public ECI {
public:
    constexpr CharacterSetECI(int value, std::string_view encodingName) : ECI(value), encodingName_(encodingName) {}

    /// The character-set name bytes under this ECI are decoded with (see TextCodec.h).
    std::string_view EncodingName() const { return encodingName_; }

    /// The entry for `value`; nullptr outside 0..899 or for an unregistered value.
    static const CharacterSetECI* getCharacterSetECIByValue(int value);
    /// The entry registered under `name` after ASCII upper-casing; nullptr when there is none.
    /// A name registered later for another value wins ("ISO-8859-1" gives ECI 3, "US-ASCII" 170).
    static const CharacterSetECI* getCharacterSetECIByName(std::string_view name);

private:
    std::string_view encodingName_;
};

} // namespace Barvik::Common
