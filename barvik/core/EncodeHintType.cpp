/*
 * Names encode hint keys by indexing a fixed table with the key's value.
 */
#include "barvik/core/EncodeHintType.h"

#include <array>

namespace Barvik {

std::string_view toString(EncodeHintType type)
{
    // Indexed by the key's value.
    static constexpr std::array<std::string_view, 16> NAMES{
        "WIDTH",       "HEIGHT",          "PURE_BARCODE",      "ERROR_CORRECTION",
        "CHARACTER_SET", "MARGIN",        "PDF417_COMPACT",    "PDF417_COMPACTION",
        "PDF417_DIMENSIONS", "DISABLE_ECI", "DATA_MATRIX_SHAPE", "MIN_SIZE",
        "MAX_SIZE",    "CODE128_FORCE_CODESET_B", "DATA_MATRIX_DEFAULT_ENCODATION", "AZTEC_LAYERS",
    };
    const auto index = static_cast<size_t>(type);
    // The size_t cast turns a negative value into a huge index, so it also fails the bound and
    // yields "UNKNOWN".
    return index < NAMES.size() ? NAMES[index] : "UNKNOWN";
}

} // namespace Barvik
