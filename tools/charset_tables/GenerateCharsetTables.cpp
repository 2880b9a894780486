// Writes the table backend's character-set tables (barvik/common/charset/CharsetTables.h) as C++
// source, read off the system's ICU converters: every byte sequence is decoded and every code point
// encoded through ICU, so the tables give exactly what ICU gives.
//
// Usage: barvik_charset_tables OUTPUT.cpp

#include "barvik/common/charset/CharsetName.h"
#include "barvik/common/charset/CharsetTables.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Barvik::Common::Charset;
namespace T = Barvik::Common::Charset::Tables;

namespace {

// Every name the library itself passes, plus the names the Overview asks for; their converters
// and all the aliases of those converters are covered.
constexpr std::array REQUIRED_NAMES{
    "CP437",        "ISO-8859-1",   "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
    "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-10",  "ISO-8859-11",
    "ISO-8859-13",  "ISO-8859-14",  "ISO-8859-15",  "SJIS",         "Shift_JIS",    "GB2312",
    "GB18030",      "EUC_CN",       "GBK",          "BIG5",         "EUC-KR",       "EUC-JP",
    "WINDOWS-1250", "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1256", "UTF-16BE",     "UNICODEBIG",
    "UTF-8",        "US-ASCII",
};

[[noreturn]] void fail(const std::string& message)
{
    throw std::runtime_error(message);
}

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name.c_str(), &status));
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

std::string canonicalName(const UConverter& converter)
{
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_getName(&converter, &status);
}

using Bytes = std::vector<uint8_t>;

T::Sequence sequenceOf(const Bytes& bytes)
{
    uint32_t packed = 0;
    for (const uint8_t byte : bytes)
        packed = packed << 8 | byte;
    return {packed, static_cast<uint8_t>(bytes.size())};
}

bool operator==(const T::Sequence& a, const T::Sequence& b)
{
    return a.bytes == b.bytes && a.length == b.length;
}

// What ICU makes of one byte sequence read from the start.
struct Outcome {
    enum Kind { CodePoint, Incomplete, Error } kind;
    char32_t codePoint = 0;
    int errorLength = 0; // bytes the first bad sequence takes
};

struct FirstError {
    bool seen = false;
    bool truncated = false;
    int length = 0;
};

void U_CALLCONV recordFirstError(const void* context, UConverterToUnicodeArgs*, const char*, int32_t length,
                                 UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR)
        return;
    auto* error = static_cast<FirstError*>(const_cast<void*>(context));
    if (!error->seen) {
        error->seen = true;
        error->truncated = *status == U_TRUNCATED_CHAR_FOUND;
        error->length = length;
    }
    *status = U_ZERO_ERROR;
}

void U_CALLCONV stopAtUnmappable(const void*, UConverterFromUnicodeArgs*, const UChar*, int32_t, UChar32,
                                 UConverterCallbackReason, UErrorCode*)
{
}

class Probe {
public:
    explicit Probe(const std::string& name) : converter_(open(name))
    {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter_.get(), recordFirstError, &error_, nullptr, nullptr, &status);
        ucnv_setFromUCallBack(converter_.get(), stopAtUnmappable, nullptr, nullptr, nullptr, &status);
        if (U_FAILURE(status))
            fail("cannot set callbacks for " + name);
    }

    Outcome decode(const Bytes& bytes)
    {
        ucnv_reset(converter_.get());
        error_ = {};
        std::array<UChar, 16> buffer;
        UChar* target = buffer.data();
        const char* source = reinterpret_cast<const char*>(bytes.data());
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(converter_.get(), &target, buffer.data() + buffer.size(), &source, source + bytes.size(),
                       nullptr, true, &status);
        if (U_FAILURE(status))
            fail("decoding failed");
        const auto units = static_cast<size_t>(target - buffer.data());
        // Bytes after a short bad sequence are read again; what they give does not matter here.
        if (error_.seen) {
            if (error_.truncated && error_.length == static_cast<int>(bytes.size()))
                return {Outcome::Incomplete};
            return {Outcome::Error, 0, error_.length};
        }
        if (units == 1 && !U16_IS_SURROGATE(buffer[0]))
            return {Outcome::CodePoint, buffer[0]};
        if (units == 2 && U16_IS_LEAD(buffer[0]) && U16_IS_TRAIL(buffer[1]))
            return {Outcome::CodePoint, static_cast<char32_t>(U16_GET_SUPPLEMENTARY(buffer[0], buffer[1]))};
        fail("a sequence that is not one code point");
    }

    std::optional<T::Sequence> encode(char32_t codePoint)
    {
        ucnv_reset(converter_.get());
        std::array<UChar, 2> units;
        int32_t length = 0;
        U16_APPEND_UNSAFE(units.data(), length, codePoint);
        std::array<char, 16> buffer;
        char* target = buffer.data();
        const UChar* source = units.data();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(converter_.get(), &target, buffer.data() + buffer.size(), &source, source + length, nullptr,
                         true, &status);
        if (U_FAILURE(status))
            return std::nullopt;
        const Bytes bytes(reinterpret_cast<const uint8_t*>(buffer.data()), reinterpret_cast<const uint8_t*>(target));
        if (bytes.empty() || bytes.size() > 4)
            fail("an encoding of unexpected length");
        return sequenceOf(bytes);
    }

    UConverter* converter() { return converter_.get(); }

private:
    Converter converter_;
    FirstError error_;
};

struct NodeData {
    uint8_t low = 1;
    uint8_t high = 0;
    uint16_t outside = 0;
    std::vector<uint16_t> entries;
    auto operator<=>(const NodeData&) const = default;
};

struct CharsetData {
    std::string canonicalName;
    T::Kind kind = T::Kind::Table;
    uint16_t root = 0;
    std::vector<T::Sequence> decodeOnly;
    std::vector<T::EncodeOnly> encodeOnly;
    std::vector<T::FourByteRange> fourByteRanges;
};

uint32_t fourByteIndex(const Bytes& bytes)
{
    return ((bytes[0] - 0x81u) * 10 + (bytes[1] - 0x30u)) * 1260 + (bytes[2] - 0x81u) * 10 + (bytes[3] - 0x30u);
}

class Generator {
public:
    CharsetData tableCharset(const std::string& name)
    {
        Probe probe(name);
        CharsetData charset;
        charset.canonicalName = name;
        fourByte_ = ucnv_getMaxCharSize(probe.converter()) == 4;
        sharedFourByteNode_.reset();
        pairs_.clear();
        charset.root = explore(probe, {});
        if (fourByte_)
            charset.fourByteRanges = fourByteRanges(probe);

        // Which sequences ICU also writes for their code point, and which code points it writes otherwise.
        std::unordered_map<char32_t, T::Sequence> written;
        for (const auto& [sequence, codePoint] : pairs_) {
            const auto encoded = probe.encode(codePoint);
            if (encoded && *encoded == sequence) {
                if (!written.emplace(codePoint, sequence).second)
                    fail("two round-trip sequences for one code point in " + name);
            } else if (sequence.length < 4) {
                charset.decodeOnly.push_back(sequence);
            } else {
                fail("a one-way four-byte sequence in " + name);
            }
        }
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<USet, decltype(&uset_close)> set(uset_openEmpty(), uset_close);
        ucnv_getUnicodeSet(probe.converter(), set.get(), UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
        if (U_FAILURE(status))
            fail("no Unicode set for " + name);
        for (int32_t range = 0; range < uset_getItemCount(set.get()); ++range) {
            UChar32 first, last;
            if (uset_getItem(set.get(), range, &first, &last, nullptr, 0, &status) != 0)
                continue; // strings
            for (UChar32 cp = first; cp <= last; ++cp) {
                if (U_IS_SURROGATE(cp))
                    continue;
                const auto encoded = probe.encode(static_cast<char32_t>(cp));
                const auto found = written.find(static_cast<char32_t>(cp));
                const bool same = encoded ? found != written.end() && found->second == *encoded : found == written.end();
                if (same)
                    continue;
                if (!encoded)
                    fail("a round trip that does not encode in " + name);
                charset.encodeOnly.push_back({static_cast<char32_t>(cp), *encoded});
            }
        }
        return charset;
    }

    const std::vector<NodeData>& nodes() const { return nodes_; }

private:
    uint16_t explore(Probe& probe, const Bytes& prefix)
    {
        // Past the first two bytes of a four-byte sequence every prefix behaves alike; the
        // mapping itself is in the ranges.
        const bool shared = fourByte_ && prefix.size() == 2;
        if (shared && sharedFourByteNode_)
            return *sharedFourByteNode_;
        NodeData node;
        std::array<uint16_t, 256> entries;
        for (int byte = 0; byte < 256; ++byte) {
            Bytes sequence = prefix;
            sequence.push_back(static_cast<uint8_t>(byte));
            const Outcome outcome = probe.decode(sequence);
            switch (outcome.kind) {
            case Outcome::CodePoint:
                if (sequence.size() == 4) {
                    entries[byte] = T::FOUR_BYTE_END;
                    break;
                }
                if (outcome.codePoint > 0xFFFF || (outcome.codePoint >= 0xD800 && outcome.codePoint <= 0xDFFF))
                    fail("a code point outside the BMP in a table");
                entries[byte] = static_cast<uint16_t>(outcome.codePoint);
                pairs_.emplace_back(sequenceOf(sequence), outcome.codePoint);
                break;
            case Outcome::Incomplete:
                if (sequence.size() >= 4)
                    fail("a sequence longer than four bytes");
                entries[byte] = static_cast<uint16_t>(T::CHILD_NODE + explore(probe, sequence));
                break;
            case Outcome::Error:
                if (outcome.errorLength < 1 || outcome.errorLength > static_cast<int>(sequence.size()))
                    fail("an error of unexpected length");
                // An unmapped four-byte sequence is an error the ranges report.
                entries[byte] = sequence.size() == 4 && outcome.errorLength == 4
                                    ? T::FOUR_BYTE_END
                                    : static_cast<uint16_t>(T::ERROR_LENGTH + outcome.errorLength);
                break;
            }
        }
        // The most frequent entry stands for the bytes outside low..high.
        std::map<uint16_t, int> counts;
        for (const uint16_t entry : entries)
            ++counts[entry];
        node.outside = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                           return a.second < b.second;
                       })->first;
        for (int byte = 0; byte < 256; ++byte) {
            if (entries[byte] == node.outside)
                continue;
            if (node.low > node.high)
                node.low = static_cast<uint8_t>(byte);
            node.high = static_cast<uint8_t>(byte);
        }
        if (node.low <= node.high)
            node.entries.assign(entries.begin() + node.low, entries.begin() + node.high + 1);
        const uint16_t index = add(std::move(node));
        if (shared)
            sharedFourByteNode_ = index;
        return index;
    }

    uint16_t add(NodeData node)
    {
        const auto found = std::find(nodes_.begin(), nodes_.end(), node);
        if (found != nodes_.end())
            return static_cast<uint16_t>(found - nodes_.begin());
        if (nodes_.size() >= T::MAX_CHILD_NODES)
            fail("too many nodes");
        nodes_.push_back(std::move(node));
        return static_cast<uint16_t>(nodes_.size() - 1);
    }

    // Every well-formed four-byte sequence, decoded one by one and gathered into runs.
    std::vector<T::FourByteRange> fourByteRanges(Probe& probe)
    {
        std::vector<T::FourByteRange> ranges;
        Bytes bytes(4);
        for (int b0 = 0x81; b0 <= 0xFE; ++b0)
            for (int b1 = 0x30; b1 <= 0x39; ++b1)
                for (int b2 = 0x81; b2 <= 0xFE; ++b2)
                    for (int b3 = 0x30; b3 <= 0x39; ++b3) {
                        bytes = {static_cast<uint8_t>(b0), static_cast<uint8_t>(b1), static_cast<uint8_t>(b2),
                                 static_cast<uint8_t>(b3)};
                        const Outcome outcome = probe.decode(bytes);
                        if (outcome.kind == Outcome::Error && outcome.errorLength == 4)
                            continue;
                        if (outcome.kind != Outcome::CodePoint)
                            fail("a four-byte sequence that is neither mapped nor unmapped");
                        pairs_.emplace_back(sequenceOf(bytes), outcome.codePoint);
                        const uint32_t index = fourByteIndex(bytes);
                        if (!ranges.empty() && ranges.back().lastIndex + 1 == index &&
                            ranges.back().firstCodePoint + (index - ranges.back().firstIndex) == outcome.codePoint)
                            ranges.back().lastIndex = index;
                        else
                            ranges.push_back({index, index, outcome.codePoint});
                    }
        return ranges;
    }

    std::vector<NodeData> nodes_;
    std::vector<std::pair<T::Sequence, char32_t>> pairs_;
    bool fourByte_ = false;
    std::optional<uint16_t> sharedFourByteNode_;
};

std::string hex(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

std::string sequence(const T::Sequence& s)
{
    return "{" + hex(s.bytes) + ", " + std::to_string(s.length) + "}";
}

std::string quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

void write(std::ostream& out, const std::vector<CharsetData>& charsets, const std::vector<NodeData>& nodes,
           const std::map<std::string, uint16_t>& aliases)
{
    out << "// Generated by tools/charset_tables from ICU " << U_ICU_VERSION << "; do not edit.\n"
        << "#include \"barvik/common/charset/CharsetTables.h\"\n\n"
        << "namespace Barvik::Common::Charset::Tables {\n\nnamespace {\n\n";
    std::vector<uint32_t> firstEntries;
    std::vector<uint16_t> entries;
    for (const NodeData& node : nodes) {
        firstEntries.push_back(static_cast<uint32_t>(entries.size()));
        entries.insert(entries.end(), node.entries.begin(), node.entries.end());
    }
    for (const bool high : {true, false}) {
        out << "constexpr uint8_t ENTRY_" << (high ? "HIGH" : "LOW") << "_DATA[] = {";
        for (size_t i = 0; i < entries.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : " ") << (high ? entries[i] >> 8 : entries[i] & 0xFF) << ",";
        out << "\n    0};\n\n";
    }
    out << "constexpr Node NODE_DATA[] = {\n";
    for (size_t i = 0; i < nodes.size(); ++i)
        out << "    {" << int(nodes[i].low) << ", " << int(nodes[i].high) << ", " << hex(nodes[i].outside) << ", "
            << firstEntries[i] << "},\n";
    out << "};\n\n";
    const auto kindName = [](T::Kind kind) {
        switch (kind) {
        case T::Kind::Table: return "Kind::Table";
        case T::Kind::Utf8: return "Kind::Utf8";
        case T::Kind::Utf16BE: return "Kind::Utf16BE";
        case T::Kind::Utf16BEWithMark: return "Kind::Utf16BEWithMark";
        }
        return "";
    };
    for (size_t i = 0; i < charsets.size(); ++i) {
        const CharsetData& c = charsets[i];
        out << "constexpr Sequence DECODE_ONLY_" << i << "[] = {{0, 0}";
        for (const auto& s : c.decodeOnly)
            out << ", " << sequence(s);
        out << "};\n";
        out << "constexpr EncodeOnly ENCODE_ONLY_" << i << "[] = {{0, {0, 0}}";
        for (const auto& e : c.encodeOnly)
            out << ", {" << hex(e.codePoint) << ", " << sequence(e.sequence) << "}";
        out << "};\n";
        out << "constexpr FourByteRange FOUR_BYTE_" << i << "[] = {{0, 0, 0}";
        for (const auto& r : c.fourByteRanges)
            out << ", {" << r.firstIndex << ", " << r.lastIndex << ", " << hex(r.firstCodePoint) << "}";
        out << "};\n";
    }
    // Each list starts with a placeholder so that none is empty; the spans skip it.
    out << "\nconstexpr Charset CHARSET_DATA[] = {\n";
    for (size_t i = 0; i < charsets.size(); ++i) {
        const CharsetData& c = charsets[i];
        out << "    {" << quoted(c.canonicalName) << ", " << kindName(c.kind) << ", " << c.root << ", "
            << "std::span(DECODE_ONLY_" << i << ").subspan(1), std::span(ENCODE_ONLY_" << i << ").subspan(1), "
            << "std::span(FOUR_BYTE_" << i << ").subspan(1)},\n";
    }
    out << "};\n\nconstexpr Alias ALIAS_DATA[] = {\n";
    for (const auto& [alias, charset] : aliases)
        out << "    {" << quoted(alias) << ", " << charset << "},\n";
    out << "};\n\n} // namespace\n\n"
        << "const std::span<const Charset> CHARSETS(CHARSET_DATA);\n"
        << "const std::span<const Node> NODES(NODE_DATA);\n"
        << "const std::span<const uint8_t> ENTRY_HIGH_BYTES(ENTRY_HIGH_DATA);\n"
        << "const std::span<const uint8_t> ENTRY_LOW_BYTES(ENTRY_LOW_DATA);\n"
        << "const std::span<const Alias> ALIASES(ALIAS_DATA);\n\n"
        << "} // namespace Barvik::Common::Charset::Tables\n";
}

void generate(const std::string& outputPath)
{
    std::vector<std::string> canonicalNames;
    for (const char* name : REQUIRED_NAMES) {
        const Converter converter = open(name);
        if (!converter)
            fail(std::string("ICU lacks ") + name);
        const std::string canonical = canonicalName(*converter);
        if (std::find(canonicalNames.begin(), canonicalNames.end(), canonical) == canonicalNames.end())
            canonicalNames.push_back(canonical);
    }

    Generator generator;
    std::vector<CharsetData> charsets;
    std::map<std::string, uint16_t> aliases;
    for (const std::string& canonical : canonicalNames) {
        CharsetData charset;
        if (canonical == "UTF-8")
            charset.kind = T::Kind::Utf8;
        else if (canonical == "UTF-16BE")
            charset.kind = T::Kind::Utf16BE;
        else if (canonical == "UTF-16BE,version=1")
            charset.kind = T::Kind::Utf16BEWithMark;
        if (charset.kind == T::Kind::Table)
            charset = generator.tableCharset(canonical);
        charset.canonicalName = canonical;
        const auto index = static_cast<uint16_t>(charsets.size());
        charsets.push_back(std::move(charset));

        // Every alias that ICU resolves to this very converter.
        std::vector<std::string> names{canonical};
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliasCount = ucnv_countAliases(canonical.c_str(), &status);
        for (uint16_t i = 0; i < aliasCount && U_SUCCESS(status); ++i)
            names.emplace_back(ucnv_getAlias(canonical.c_str(), i, &status));
        for (const std::string& alias : names) {
            const Converter converter = open(alias);
            if (converter && canonicalName(*converter) == canonical)
                aliases.emplace(normalizedName(alias), index);
        }
    }

    std::ostringstream text;
    write(text, charsets, generator.nodes(), aliases);
    // Rewritten only when different, so that a rerun does not rebuild what depends on it.
    std::ifstream existing(outputPath, std::ios::binary);
    std::ostringstream old;
    old << existing.rdbuf();
    if (old.str() == text.str())
        return;
    std::ofstream out(outputPath, std::ios::binary);
    out << text.str();
    if (!out)
        fail("cannot write " + outputPath);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " OUTPUT.cpp\n";
        return 2;
    }
    try {
        generate(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
