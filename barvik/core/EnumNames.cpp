/*
 * Gives the names of result-metadata and decode-hint keys, each found by using the key's value as
 * an index into a fixed table.
 */
#include "barvik/core/DecodeHintType.h"
#include "barvik/core/ResultMetadataType.h"

#include <array>

namespace Barvik {

std::string_view toString(ResultMetadataType type)
{
    // Entry i is the name returned for value i, so value 1 gives "ORIENTATION".
    static constexpr std::array<std::string_view, 13> NAMES{
        "OTHER", "ORIENTATION", "BYTE_SEGMENTS", "ERROR_CORRECTION_LEVEL", "ISSUE_NUMBER",
        "SUGGESTED_PRICE", "POSSIBLE_COUNTRY", "UPC_EAN_EXTENSION", "STRUCTURED_APPEND_SEQUENCE",
        "STRUCTURED_APPEND_PARITY", "PDF417_EXTRA_METADATA", "AZTEC_EXTRA_METADATA",
        "RSS_EXPANDED_EXTRA_METADATA"};
    const auto index = static_cast<size_t>(type);
    // Values past the last entry, or negative ones made huge by the size_t cast, read as
    // "UNKNOWN".
    return index < NAMES.size() ? NAMES[index] : "UNKNOWN";
}

std::string_view toString(DecodeHintType type)
{
    // Decode hint names are indexed the same way; with 15 entries, value 14 is the last known
    // name.
    static constexpr std::array<std::string_view, 15> NAMES{
        "OTHER", "PURE_BARCODE", "POSSIBLE_FORMATS", "TRY_HARDER", "CHARACTER_SET", "ALLOWED_LENGTHS",
        "ASSUME_CODE_39_CHECK_DIGIT", "NEED_RESULT_POINT_CALLBACK", "ASSUME_MSI_CHECK_DIGIT",
        "USE_CODE_39_EXTENDED_MODE", "RELAXED_CODE_39_EXTENDED_MODE", "TRY_HARDER_WITHOUT_ROTATION",
        "ASSUME_GS1", "RETURN_CODABAR_START_END", "ALLOWED_EAN_EXTENSIONS"};
    const auto index = static_cast<size_t>(type);
    return index < NAMES.size() ? NAMES[index] : "UNKNOWN";
}

} // namespace Barvik
