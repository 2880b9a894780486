#pragma once
// Keys of a result's metadata dictionary and the typed values stored under them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Barvik {

enum class ResultMetadataType {
    OTHER = 0,
    ORIENTATION = 1,                  // int: counter-clockwise degrees (0, 90, 180, 270)
    BYTE_SEGMENTS = 2,                // ByteSegments
    ERROR_CORRECTION_LEVEL = 3,       // std::string
    ISSUE_NUMBER = 4,                 // int
    SUGGESTED_PRICE = 5,              // std::string
    POSSIBLE_COUNTRY = 6,             // std::string
    UPC_EAN_EXTENSION = 7,            // std::string
    STRUCTURED_APPEND_SEQUENCE = 8,   // int
    STRUCTURED_APPEND_PARITY = 9,     // int
    PDF417_EXTRA_METADATA = 10,       // std::shared_ptr<const PDF417::PDF417ResultMetadata>
    AZTEC_EXTRA_METADATA = 11,        // std::shared_ptr<const Aztec::AztecResultMetadata>
    RSS_EXPANDED_EXTRA_METADATA = 12, // std::shared_ptr<const OneD::RSS::Expanded::RSSExpandedResultMetadata>
};

std::string_view toString(ResultMetadataType type);

using ByteArray = std::vector<uint8_t>;
using ByteSegments = std::vector<ByteArray>;

namespace PDF417 { class PDF417ResultMetadata; }
namespace Aztec { class AztecResultMetadata; }
namespace OneD::RSS::Expanded { class RSSExpandedResultMetadata; }

/// One metadata value. The record types are immutable and shared between copies of a result.
using MetadataValue = std::variant<int, std::string, ByteSegments,
                                   std::shared_ptr<const PDF417::PDF417ResultMetadata>,
                                   std::shared_ptr<const Aztec::AztecResultMetadata>,
                                   std::shared_ptr<const OneD::RSS::Expanded::RSSExpandedResultMetadata>>;

using ResultMetadata = std::map<ResultMetadataType, MetadataValue>;

} // namespace Barvik
