#pragma once
// The mapping tables of the table backend. The definitions are generated from ICU's converter data
// at build time (tools/charset_tables), so both backends map every byte sequence and code point
// alike.
//
// Decoding walks a trie of nodes, one byte per step. An entry is a BMP code point, a child node,
// an error that ends the bad sequence after `length` bytes counted from its first byte (the rest
// is read again), or the end of a GB18030 four-byte sequence, mapped through `fourByteRanges`.

#include <cstdint>
#include <span>
#include <string_view>

namespace Barvik::Common::Charset::Tables {

/// Entries of the surrogate range are not code points but tags.
constexpr uint16_t CHILD_NODE = 0xD800;      // + node index, below FOUR_BYTE_END
constexpr uint16_t MAX_CHILD_NODES = 0x7E0;
constexpr uint16_t FOUR_BYTE_END = 0xDFE0;   // a complete four-byte sequence
constexpr uint16_t ERROR_LENGTH = 0xDFF0;    // + bytes the bad sequence takes (1-4)

struct Node {
    uint8_t low;           // entries cover bytes low..high
    uint8_t high;
    uint16_t outside;      // the entry for every other byte
    uint32_t firstEntry;   // index of the entry for `low` (see entryAt)
};

enum class Kind : uint8_t { Table, Utf8, Utf16BE, Utf16BEWithMark };

/// A byte sequence of up to four bytes, first byte most significant.
struct Sequence {
    uint32_t bytes;
    uint8_t length;
};

struct EncodeOnly {
    char32_t codePoint;
    Sequence sequence;
};

/// Linear four-byte indexes first..last map to firstCodePoint onwards.
struct FourByteRange {
    uint32_t firstIndex;
    uint32_t lastIndex;
    char32_t firstCodePoint;
};

struct Charset {
    std::string_view canonicalName;
    Kind kind;
    uint16_t root;                         // node index (Kind::Table)
    std::span<const Sequence> decodeOnly;  // sequences whose code point is written otherwise
    std::span<const EncodeOnly> encodeOnly; // code points written as a sequence that reads otherwise
    std::span<const FourByteRange> fourByteRanges; // by index
};

struct Alias {
    std::string_view normalizedName; // see normalizedName(); sorted
    uint16_t charset;
};

extern const std::span<const Charset> CHARSETS;
extern const std::span<const Node> NODES;
// The entries' high and low bytes are kept apart: the high bytes of neighbouring code points are
// much alike, which shrinks the compressed download to less than half.
extern const std::span<const uint8_t> ENTRY_HIGH_BYTES;
extern const std::span<const uint8_t> ENTRY_LOW_BYTES;
extern const std::span<const Alias> ALIASES;

inline uint16_t entryAt(size_t index)
{
    return static_cast<uint16_t>(ENTRY_HIGH_BYTES[index] << 8 | ENTRY_LOW_BYTES[index]);
}

} // namespace Barvik::Common::Charset::Tables
