/*
 * Implements CharsetBackend without ICU, on the generated tables of CharsetTables.h. Each call
 * resolves the name through findCharset and then dispatches on the charset's kind. Table charsets
 * decode by walking the byte trie from their root node; UTF-8 and UTF-16BE are decoded and encoded
 * by hand. Encoding a table charset needs the inverse mapping, which Encoder builds by walking the
 * whole trie. encoderFor builds it once per CHARSETS entry under call_once, on first use.
 */
#include "barvik/common/charset/TableBackend.h"

#include "barvik/common/Utf8.h"
#include "barvik/common/charset/CharsetName.h"
#include "barvik/common/charset/CharsetTables.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace Barvik::Common::Charset {

namespace {

using namespace Tables;

constexpr char32_t REPLACEMENT = 0xFFFD;
// The converter registry refuses longer names.
constexpr size_t MAX_NAME_LENGTH = 60;

const Charset* findCharset(std::string_view name)
{
    // Checked before normalizing, because normalizedName drops punctuation and NULs: "SJ\0IS"
    // would otherwise match the alias "sjis".
    if (name.empty() || name.size() > MAX_NAME_LENGTH || name.find('\0') != std::string_view::npos)
        return nullptr;
    const std::string key = normalizedName(name);
    // lower_bound relies on ALIASES being sorted by normalizedName, and the equality test turns
    // the insertion point into a hit or a miss.
    const auto found = std::lower_bound(ALIASES.begin(), ALIASES.end(), key,
                                        [](const Alias& alias, const std::string& k) { return alias.normalizedName < k; });
    return found != ALIASES.end() && found->normalizedName == key ? &CHARSETS[found->charset] : nullptr;
}

uint16_t entryOf(const Node& node, uint8_t byte)
{
    // Bytes outside low..high all share the node's single outside entry, so a node stores entries
    // only for its low..high span.
    return byte >= node.low && byte <= node.high ? entryAt(node.firstEntry + byte - node.low) : node.outside;
}

bool isCodePoint(uint16_t entry)
{
    // Values 0xD800-0xDFFF are tags (child node, four-byte end, error length); every other value
    // is a BMP code point.
    return entry < CHILD_NODE || entry > 0xDFFF;
}

uint32_t fourByteIndex(std::span<const uint8_t, 4> b)
{
    // Mixed-radix position: b1 and b3 count in tens from 0x30, b2 in 126s from 0x81, and b0 from
    // 0x81. For example, 81 30 81 30 gives 0, 81 30 82 30 gives 10, and 81 31 81 30 gives 1260.
    return ((b[0] - 0x81u) * 10 + (b[1] - 0x30u)) * 1260 + (b[2] - 0x81u) * 10 + (b[3] - 0x30u);
}

std::optional<char32_t> fourByteCodePoint(const Charset& charset, uint32_t index)
{
    const auto& ranges = charset.fourByteRanges;
    // upper_bound finds the first range that starts after index, so only the range before it can
    // hold index, and index must not pass its lastIndex.
    const auto after = std::upper_bound(ranges.begin(), ranges.end(), index,
                                        [](uint32_t i, const FourByteRange& range) { return i < range.firstIndex; });
    if (after == ranges.begin() || index > std::prev(after)->lastIndex)
        return std::nullopt;
    return std::prev(after)->firstCodePoint + (index - std::prev(after)->firstIndex);
}

void decodeTable(const Charset& charset, std::span<const uint8_t> bytes, std::string& text)
{
    size_t pos = 0;
    // Each pass decodes one sequence beginning at start. pos moves past it, or, for an error, to
    // start plus the error's length.
    while (pos < bytes.size()) {
        const size_t start = pos;
        const Node* node = &NODES[charset.root];
        for (;;) {
            // The trie wanted another byte but the input ended, so one U+FFFD covers the whole
            // unfinished tail.
            if (pos == bytes.size()) { // a sequence cut short by the end
                appendUtf8(text, REPLACEMENT);
                break;
            }
            const uint16_t entry = entryOf(*node, bytes[pos++]);
            // A code-point entry ends the sequence at the byte just read.
            if (isCodePoint(entry)) {
                appendUtf8(text, entry);
                break;
            }
            if (entry < FOUR_BYTE_END) {
                node = &NODES[entry - CHILD_NODE];
                continue;
            }
            if (entry == FOUR_BYTE_END) {
                // first<4> relies on the tables putting FOUR_BYTE_END only at a sequence's fourth
                // byte. An index that falls in no range gives U+FFFD.
                const auto index = fourByteIndex(bytes.subspan(start).first<4>());
                appendUtf8(text, fourByteCodePoint(charset, index).value_or(REPLACEMENT));
                break;
            }
            appendUtf8(text, REPLACEMENT);
            // The error entry tells how many bytes from start the bad sequence spans, and the
            // bytes after that are read again. For example, ERROR_LENGTH + 1 reached on the second
            // byte resumes decoding at start + 1.
            pos = start + (entry - ERROR_LENGTH);
            break;
        }
    }
}

// Malformed input gives one U+FFFD for each maximal part of a well-formed sequence.
void decodeUtf8(std::span<const uint8_t> bytes, std::string& text)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const uint8_t lead = bytes[i++];
        if (lead < 0x80) {
            text.push_back(static_cast<char>(lead));
            continue;
        }
        int needed;
        char32_t cp;
        // Allowed range of the next continuation byte. The special leads narrow only the first
        // continuation byte, and the range resets to 80-BF after it.
        uint8_t low = 0x80, high = 0xBF; // the range of the next byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
            cp = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            cp = lead & 0x0Fu;
            low = lead == 0xE0 ? 0xA0 : low;  // no overlong forms
            high = lead == 0xED ? 0x9F : high; // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            cp = lead & 0x07u;
            low = lead == 0xF0 ? 0x90 : low;
            high = lead == 0xF4 ? 0x8F : high; // nothing above U+10FFFF
        } else {
            appendUtf8(text, REPLACEMENT);
            continue;
        }
        // Stops at the first out-of-range byte without consuming it, so that byte starts the next
        // sequence: E2 82 41 gives U+FFFD, then 'A'.
        for (; needed > 0 && i < bytes.size() && bytes[i] >= low && bytes[i] <= high; --needed, ++i) {
            cp = cp << 6 | (bytes[i] & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        appendUtf8(text, needed == 0 ? cp : REPLACEMENT);
    }
}

void decodeUtf16BE(std::span<const uint8_t> bytes, bool withMark, std::string& text)
{
    size_t i = 0;
    const auto unitAt = [&](size_t at) { return static_cast<char16_t>(bytes[at] << 8 | bytes[at + 1]); };
    // This variant reads a leading byte-order mark as such; a reversed one is a bad sequence.
    if (withMark && bytes.size() >= 2 && (unitAt(0) == 0xFEFF || unitAt(0) == 0xFFFE)) {
        // A byte-swapped mark counts as one bad sequence; in either case both bytes are skipped.
        if (unitAt(0) == 0xFFFE)
            appendUtf8(text, REPLACEMENT);
        i = 2;
    }
    // Reads whole 16-bit units only; a final odd byte is left for the check after the loop.
    while (i + 1 < bytes.size()) {
        const char16_t unit = unitAt(i);
        i += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            appendUtf8(text, unit);
        } else if (unit >= 0xDC00) {
            appendUtf8(text, REPLACEMENT);
        } else if (i + 1 >= bytes.size()) { // a high surrogate cut short by the end
            i = bytes.size();
            appendUtf8(text, REPLACEMENT);
        } else if (const char16_t low = unitAt(i); low >= 0xDC00 && low <= 0xDFFF) {
            appendUtf8(text, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00u));
            i += 2;
        } else {
            // A high surrogate without a low one yields U+FFFD, and the unit after it is read on
            // its own in the next pass.
            appendUtf8(text, REPLACEMENT);
        }
    }
    if (i < bytes.size())
        appendUtf8(text, REPLACEMENT);
}

void appendSequence(std::vector<uint8_t>& bytes, Sequence sequence)
{
    // Writes the low `length` bytes of sequence.bytes, most significant first: {0x8140, 2} gives
    // 81 40.
    for (int shift = 8 * (sequence.length - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(sequence.bytes >> shift));
}

void appendUtf16BE(std::vector<uint8_t>& bytes, char32_t cp)
{
    const auto unit = [&](char32_t u) { appendSequence(bytes, {static_cast<uint32_t>(u), 2}); };
    if (cp >= 0x10000) {
        // For example, U+1F600 becomes 0xF600 after the subtraction, which splits into D83D and
        // DE00.
        unit(0xD800 + ((cp - 0x10000) >> 10));
        unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
        unit(cp);
    }
}

// The inverse of one character set's tables, built on first use.
class Encoder {
public:
    explicit Encoder(const Charset& charset)
    {
        // Marks nodes already found to hold no code points, so collect skips them when it reaches
        // them again.
        std::vector<int8_t> visited(NODES.size(), 0);
        collect(charset.root, 0, 0, visited);
        const auto isDecodeOnly = [&](const std::pair<char32_t, Sequence>& pair) {
            return std::any_of(charset.decodeOnly.begin(), charset.decodeOnly.end(), [&](const Sequence& s) {
                return s.bytes == pair.second.bytes && s.length == pair.second.length;
            });
        };
        // Decode-only sequences read as a code point that the set writes some other way, so they
        // leave the inverse. The encodeOnly entries then add the sequences that are written
        // instead.
        std::erase_if(mappings_, isDecodeOnly);
        for (const EncodeOnly& extra : charset.encodeOnly)
            mappings_.emplace_back(extra.codePoint, extra.sequence);
        // Sorted by code point for the lower_bound in encode.
        std::sort(mappings_.begin(), mappings_.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // A copy of the four-byte ranges ordered by code point, since the stored order serves
        // lookup by index.
        byCodePoint_.assign(charset.fourByteRanges.begin(), charset.fourByteRanges.end());
        std::sort(byCodePoint_.begin(), byCodePoint_.end(),
                  [](auto& a, auto& b) { return a.firstCodePoint < b.firstCodePoint; });
    }

    std::optional<Sequence> encode(char32_t cp) const
    {
        const auto found = std::lower_bound(mappings_.begin(), mappings_.end(), cp,
                                            [](const auto& pair, char32_t c) { return pair.first < c; });
        // Direct table mappings come first; only code points missing from them fall through to the
        // four-byte ranges.
        if (found != mappings_.end() && found->first == cp)
            return found->second;
        const auto after = std::upper_bound(byCodePoint_.begin(), byCodePoint_.end(), cp,
                                            [](char32_t c, const FourByteRange& r) { return c < r.firstCodePoint; });
        if (after == byCodePoint_.begin())
            return std::nullopt;
        const FourByteRange& range = *std::prev(after);
        // Unsigned arithmetic: a code point beyond the range's span of lastIndex minus firstIndex
        // has no sequence.
        if (cp - range.firstCodePoint > range.lastIndex - range.firstIndex)
            return std::nullopt;
        uint32_t index = range.firstIndex + (cp - range.firstCodePoint);
        std::array<uint8_t, 4> b{};
        // Reverses fourByteIndex by taking digits from the last byte with radices 10, 126 and 10:
        // index 1260 gives 81 31 81 30.
        b[3] = static_cast<uint8_t>(0x30 + index % 10);
        index /= 10;
        b[2] = static_cast<uint8_t>(0x81 + index % 126);
        index /= 126;
        b[1] = static_cast<uint8_t>(0x30 + index % 10);
        b[0] = static_cast<uint8_t>(0x81 + index / 10);
        return Sequence{static_cast<uint32_t>(b[0] << 24 | b[1] << 16 | b[2] << 8 | b[3]), 4};
    }

private:
    // Gathers the code points below `nodeIndex`; returns whether there were any. Subtrees without
    // code points (the shared tails of four-byte sequences) are walked once.
    bool collect(uint16_t nodeIndex, uint32_t prefix, uint8_t depth, std::vector<int8_t>& empty)
    {
        bool found = false;
        // All 256 bytes are tried, so bytes that take the node's outside entry are gathered too.
        // bytes is the sequence so far, and depth + 1 is its length.
        for (int byte = 0; byte < 256; ++byte) {
            const uint16_t entry = entryOf(NODES[nodeIndex], static_cast<uint8_t>(byte));
            const uint32_t bytes = prefix << 8 | static_cast<uint32_t>(byte);
            if (isCodePoint(entry)) {
                mappings_.emplace_back(entry, Sequence{bytes, static_cast<uint8_t>(depth + 1)});
                found = true;
            } else if (entry < FOUR_BYTE_END && !empty[entry - CHILD_NODE]) {
                const bool below = collect(entry - CHILD_NODE, bytes, depth + 1, empty);
                empty[entry - CHILD_NODE] = !below;
                found = found || below;
            }
        }
        return found;
    }

    std::vector<std::pair<char32_t, Sequence>> mappings_;
    std::vector<FourByteRange> byCodePoint_;
};

const Encoder& encoderFor(const Charset& charset)
{
    struct Slot {
        std::once_flag built;
        std::unique_ptr<Encoder> encoder;
    };
    // One slot per CHARSETS entry, indexed by the charset's position, so `charset` must point into
    // CHARSETS.
    static const std::unique_ptr<Slot[]> slots(new Slot[CHARSETS.size()]);
    Slot& slot = slots[static_cast<size_t>(&charset - CHARSETS.data())];
    // Concurrent first callers wait for a single build, and later calls read the finished encoder
    // without locking.
    std::call_once(slot.built, [&] { slot.encoder = std::make_unique<Encoder>(charset); });
    return *slot.encoder;
}

class TableBackend final : public CharsetBackend {
public:
    std::optional<std::string> canonicalName(std::string_view name) const override
    {
        const Charset* charset = findCharset(name);
        return charset ? std::optional<std::string>(charset->canonicalName) : std::nullopt;
    }

    std::optional<std::string> decode(std::span<const uint8_t> bytes, std::string_view name) const override
    {
        const Charset* charset = findCharset(name);
        if (charset == nullptr)
            return std::nullopt;
        std::string text;
        text.reserve(bytes.size());
        switch (charset->kind) {
        case Kind::Table: decodeTable(*charset, bytes, text); break;
        case Kind::Utf8: decodeUtf8(bytes, text); break;
        case Kind::Utf16BE: decodeUtf16BE(bytes, false, text); break;
        case Kind::Utf16BEWithMark: decodeUtf16BE(bytes, true, text); break;
        }
        return text;
    }

    std::optional<std::vector<uint8_t>> encode(std::u32string_view text, std::string_view name) const override
    {
        const Charset* charset = findCharset(name);
        if (charset == nullptr)
            return std::nullopt;
        std::vector<uint8_t> bytes;
        bytes.reserve(text.size());
        // Only the marked variant writes FEFF first, and only for non-empty text; decodeUtf16BE
        // skips such a mark.
        if (charset->kind == Kind::Utf16BEWithMark && !text.empty())
            appendUtf16BE(bytes, 0xFEFF);
        for (const char32_t cp : text) {
            switch (charset->kind) {
            case Kind::Table:
                // One unmappable code point fails the whole encoding; no substitute is written.
                if (const auto sequence = encoderFor(*charset).encode(cp))
                    appendSequence(bytes, *sequence);
                else
                    return std::nullopt;
                break;
            case Kind::Utf8: {
                std::string utf8;
                appendUtf8(utf8, cp);
                bytes.insert(bytes.end(), utf8.begin(), utf8.end());
                break;
            }
            case Kind::Utf16BE:
            case Kind::Utf16BEWithMark: appendUtf16BE(bytes, cp); break;
            }
        }
        return bytes;
    }
};

} // namespace

const CharsetBackend& tableBackend()
{
    // Holds no state, so one instance serves every caller.
    static const TableBackend backend;
    return backend;
}

} // namespace Barvik::Common::Charset
