/*
 * Maps a 4-bit mode indicator to its constant Mode object, and picks a character-count width from
 * the mode's three-entry table by version range: 1..9, 10..26, and 27 and up.
 */
#include "barvik/qrcode/decoder/Mode.h"

#include "barvik/core/Exceptions.h"
#include "barvik/qrcode/decoder/Version.h"

namespace Barvik::QrCode::Internal {

const Mode& Mode::forBits(int bits)
{
    switch (bits) {
    case 0x0: return TERMINATOR;
    case 0x1: return NUMERIC;
    case 0x2: return ALPHANUMERIC;
    case 0x3: return STRUCTURED_APPEND;
    case 0x4: return BYTE;
    case 0x5: return FNC1_FIRST_POSITION;
    case 0x7: return ECI;
    case 0x8: return KANJI;
    case 0x9: return FNC1_SECOND_POSITION;
    case 0xD: return HANZI;
    default: throw ArgumentException("");
    }
}

int Mode::getCharacterCountBits(const Version& version) const
{
    return getCharacterCountBits(version.VersionNumber());
}

int Mode::getCharacterCountBits(int versionNumber) const
{
    if (!characterCountBitsForVersions_)
        throw ArgumentException("Character count doesn't apply to this mode");
    // Example: version 27 fails both tests and keeps offset 2, so NUMERIC gives 14 bits, while
    // version 9 gives 10.
    size_t offset = 2;
    if (versionNumber <= 9)
        offset = 0;
    else if (versionNumber <= 26)
        offset = 1;
    return (*characterCountBitsForVersions_)[offset];
}

} // namespace Barvik::QrCode::Internal
