// The generated tables (used where ICU is not available, such as WebAssembly) against ICU itself:
// every name, byte sequence and code point must come out the same.

#include "barvik/common/charset/CharsetTables.h"
#include "barvik/common/charset/IcuBackend.h"
#include "barvik/common/charset/TableBackend.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace Barvik::Common::Charset;

namespace {

const CharsetBackend& icuSide = icuBackend();
const CharsetBackend& tableSide = tableBackend();

// Where two long outputs differ, rather than the whole of both.
std::string firstDifference(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value() ? "" : "one side failed";
    size_t i = 0;
    while (i < a->size() && i < b->size() && (*a)[i] == (*b)[i])
        ++i;
    if (i == a->size() && i == b->size())
        return "";
    const size_t from = i < 8 ? 0 : i - 8;
    return "at byte " + std::to_string(i) + ": ICU \"" + a->substr(from, 24) + "\" tables \"" + b->substr(from, 24) + "\"";
}

void expectSameDecoding(const std::vector<uint8_t>& bytes, std::string_view charset, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(firstDifference(icuSide.decode(bytes, charset), tableSide.decode(bytes, charset)), "");
}

std::vector<std::string> icuAliases(const std::string& canonical)
{
    std::vector<std::string> aliases{canonical};
    UErrorCode status = U_ZERO_ERROR;
    const uint16_t count = ucnv_countAliases(canonical.c_str(), &status);
    for (uint16_t i = 0; i < count && U_SUCCESS(status); ++i)
        aliases.emplace_back(ucnv_getAlias(canonical.c_str(), i, &status));
    return aliases;
}

} // namespace

TEST(CharsetBackendTest, NamesResolveAlike)
{
    ASSERT_FALSE(Tables::CHARSETS.empty());
    for (const Tables::Charset& charset : Tables::CHARSETS) {
        for (const std::string& alias : icuAliases(std::string(charset.canonicalName))) {
            if (icuSide.canonicalName(alias) != charset.canonicalName)
                continue; // an alias ICU gives to another converter first
            SCOPED_TRACE(alias);
            EXPECT_EQ(tableSide.canonicalName(alias), charset.canonicalName);
        }
    }
    const std::vector<std::string> spellings{"shift_jis", "Sjis", "ISO-8859-01", "iso_8859-1", "IBM-0437",
                                             "utf-16be",  "UnicodeBig", "big5", "euc_kr"};
    for (const std::string& name : spellings) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(icuSide.canonicalName(name).has_value());
        EXPECT_EQ(tableSide.canonicalName(name), icuSide.canonicalName(name));
    }
    const std::vector<std::string> unknown{"", "nonsense", std::string("UTF-8\0junk", 10), std::string(200, 'A')};
    for (const std::string& name : unknown) {
        EXPECT_EQ(icuSide.canonicalName(name), std::nullopt);
        EXPECT_EQ(tableSide.canonicalName(name), std::nullopt);
        EXPECT_EQ(tableSide.decode({}, name), std::nullopt);
        EXPECT_EQ(tableSide.encode(U"a", name), std::nullopt);
    }
    // Only the character sets the library needs are in the tables.
    EXPECT_TRUE(icuSide.canonicalName("KOI8-R").has_value());
    EXPECT_EQ(tableSide.canonicalName("KOI8-R"), std::nullopt);
}

TEST(CharsetBackendTest, EveryByteSequenceDecodesAlike)
{
    // Every pair of bytes, every EUC-JP style three-byte sequence and every well-formed GB18030
    // four-byte sequence, each stream read as a whole so that bad sequences resynchronise alike.
    std::vector<uint8_t> pairs, triples, quadruples;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            pairs.insert(pairs.end(), {static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
            triples.insert(triples.end(), {0x8F, static_cast<uint8_t>(a), static_cast<uint8_t>(b)});
        }
    for (int a = 0x81; a <= 0xFE; ++a)
        for (int b = 0x30; b <= 0x39; ++b)
            for (int c = 0x81; c <= 0xFE; ++c)
                for (int d = 0x30; d <= 0x39; ++d)
                    quadruples.insert(quadruples.end(), {static_cast<uint8_t>(a), static_cast<uint8_t>(b),
                                                         static_cast<uint8_t>(c), static_cast<uint8_t>(d)});
    std::mt19937 random(20);
    for (const Tables::Charset& charset : Tables::CHARSETS) {
        const std::string_view name = charset.canonicalName;
        SCOPED_TRACE(std::string(name));
        expectSameDecoding(pairs, name, "pairs");
        expectSameDecoding(triples, name, "triples");
        if (!charset.fourByteRanges.empty())
            expectSameDecoding(quadruples, name, "four-byte sequences");
        for (const int step : {1, 2, 3}) {
            // Each sequence alone, too: a sequence cut short by the end of the input.
            for (size_t i = 0; i + step <= pairs.size(); i += 509) {
                const std::vector<uint8_t> alone(pairs.begin() + static_cast<std::ptrdiff_t>(i),
                                                 pairs.begin() + static_cast<std::ptrdiff_t>(i) + step);
                expectSameDecoding(alone, name, "short input");
            }
        }
        // Random bytes, and random bytes in the ranges multi-byte character sets use.
        std::vector<uint8_t> noise(1 << 16), highNoise(1 << 16);
        for (auto& byte : noise)
            byte = static_cast<uint8_t>(random());
        for (auto& byte : highNoise)
            byte = static_cast<uint8_t>(random() % 3 == 0 ? 0x30 + random() % 10 : 0x80 + random() % 128);
        expectSameDecoding(noise, name, "noise");
        expectSameDecoding(highNoise, name, "high noise");
    }
}

TEST(CharsetBackendTest, EveryCodePointEncodesAlike)
{
    for (const Tables::Charset& charset : Tables::CHARSETS) {
        const std::string name(charset.canonicalName);
        SCOPED_TRACE(name);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(name.c_str(), &status), ucnv_close);
        std::unique_ptr<USet, decltype(&uset_close)> icuSet(uset_openEmpty(), uset_close);
        ucnv_getUnicodeSet(converter.get(), icuSet.get(), UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
        ASSERT_TRUE(U_SUCCESS(status));

        // What the tables can write is written alike by ICU in one go; what they cannot, ICU
        // cannot write either.
        std::u32string mapped;
        std::vector<uint8_t> tableBytes;
        const bool allPlanes = charset.kind != Tables::Kind::Table || !charset.fourByteRanges.empty();
        for (char32_t cp = 0; cp <= 0x10FFFF; cp += cp < 0x10000 || allPlanes ? 1 : 97) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;
            const std::u32string one(1, cp);
            if (const auto bytes = tableSide.encode(one, name)) {
                mapped.push_back(cp);
                // The byte-order mark the marked variant writes comes once, at the start.
                const size_t skip = charset.kind == Tables::Kind::Utf16BEWithMark && !tableBytes.empty() ? 2 : 0;
                tableBytes.insert(tableBytes.end(), bytes->begin() + static_cast<std::ptrdiff_t>(skip), bytes->end());
            } else if (uset_contains(icuSet.get(), static_cast<UChar32>(cp))) {
                EXPECT_EQ(icuSide.encode(one, name), std::nullopt) << "U+" << std::hex << static_cast<uint32_t>(cp);
            }
        }
        const auto icuBytes = icuSide.encode(mapped, name);
        ASSERT_TRUE(icuBytes.has_value());
        EXPECT_EQ(*icuBytes == tableBytes, true) << mapped.size() << " code points";
        EXPECT_EQ(icuSide.encode(U"", name), tableSide.encode(U"", name));
    }
}
