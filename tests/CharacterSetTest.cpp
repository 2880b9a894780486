/*
 * Checks the ECI registry, encoding guessing and the text codec through their static and free
 * functions. Lookups by value and by name return pointers to one static entry per value, and
 * nullptr for anything unregistered. decodeBytes and encodeText return an optional that is empty
 * for unknown names, and also, when encoding, for text the character set cannot hold. Bad input
 * bytes instead decode to U+FFFD. Each table of cases runs under SCOPED_TRACE, so a failure names
 * its case.
 */
#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/ECI.h"
#include "barvik/common/StringUtils.h"
#include "barvik/common/TextCodec.h"
#include "barvik/core/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::Common;

namespace {

// Copies each char of the text into one byte, keeping high bytes such as 0xE9 as written.
std::vector<uint8_t> bytesOf(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace

TEST(CharacterSetECITest, ValuesAndEncodingNames)
{
    struct Case {
        int value;
        const char* encodingName; // nullptr: not registered
    };
    // Several values share an encoding: 0 and 2 are CP437, 1 and 3 are ISO-8859-1, and 27 and 170
    // are US-ASCII. Gaps such as 14, 19 and 31 return nullptr, as do 899, 900 and -1.
    const Case cases[] = {
        {0, "CP437"},         {1, "ISO-8859-1"},    {2, "CP437"},        {3, "ISO-8859-1"},   {4, "ISO-8859-2"},
        {5, "ISO-8859-3"},    {6, "ISO-8859-4"},    {7, "ISO-8859-5"},   {11, "ISO-8859-9"},  {12, "ISO-8859-10"},
        {13, "ISO-8859-11"},  {14, nullptr},        {15, "ISO-8859-13"}, {16, "ISO-8859-14"}, {17, "ISO-8859-15"},
        {18, "ISO-8859-16"},  {19, nullptr},        {20, "SJIS"},        {21, "WINDOWS-1250"}, {24, "WINDOWS-1256"},
        {25, "UTF-16BE"},     {26, "UTF-8"},        {27, "US-ASCII"},    {28, "BIG5"},        {29, "GB18030"},
        {30, "EUC-KR"},       {31, nullptr},        {169, nullptr},      {170, "US-ASCII"},   {171, nullptr},
        {899, nullptr},       {900, nullptr},       {-1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const CharacterSetECI* eci = CharacterSetECI::getCharacterSetECIByValue(c.value);
        if (c.encodingName == nullptr) {
            EXPECT_EQ(eci, nullptr);
        } else {
            ASSERT_NE(eci, nullptr);
            EXPECT_EQ(eci->Value(), c.value);
            EXPECT_EQ(eci->EncodingName(), c.encodingName);
        }
    }
}

TEST(CharacterSetECITest, NamesResolveToTheLastRegistration)
{
    struct Case {
        const char* name;
        int value; // -1: not found
    };
    // A name registered under several values resolves to the later one, so ISO-8859-1 gives 3,
    // CP437 gives 2 and US-ASCII gives 170. Matching ignores case and accepts listed aliases, but
    // Shift_JIS, latin1 and the empty name find nothing.
    const Case cases[] = {
        {"ISO-8859-1", 3},   {"ISO8859_1", 3},   {"iso-8859-1", 3},  {"ISO-8859-3", 5},  {"ISO-8859-4", 6},
        {"ISO-8859-10", 12}, {"ISO-8859-14", 16}, {"ISO-8859-16", 18}, {"ISO8859_16", 18}, {"CP437", 2},
        {"US-ASCII", 170},   {"SJIS", 20},       {"sjis", 20},       {"Shift_JIS", -1},  {"utf-8", 26},
        {"UTF8", 26},        {"UNICODEBIG", 25}, {"GB2312", 29},     {"gbk", 29},        {"EUC_KR", 30},
        {"CP1252", 23},      {"latin1", -1},     {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharacterSetECI* eci = CharacterSetECI::getCharacterSetECIByName(c.name);
        if (c.value < 0) {
            EXPECT_EQ(eci, nullptr);
        } else {
            ASSERT_NE(eci, nullptr);
            EXPECT_EQ(eci->Value(), c.value);
        }
    }
    // Lookups hand out the one static entry per value.
    EXPECT_EQ(CharacterSetECI::getCharacterSetECIByName("UTF-8"), CharacterSetECI::getCharacterSetECIByValue(26));
}

TEST(CharacterSetECITest, GetECIByValue)
{
    // ECI lookups return the same object as CharacterSetECI for a registered value.
    const ECI* eci = ECI::getECIByValue(26);
    ASSERT_NE(eci, nullptr);
    EXPECT_EQ(eci->Value(), 26);
    EXPECT_EQ(eci, CharacterSetECI::getCharacterSetECIByValue(26));
    // Values up to 999999 that are unregistered, such as 900 and 14, give nullptr. Values of
    // 1000000 and -1 throw instead, with the value in the message.
    EXPECT_EQ(ECI::getECIByValue(900), nullptr);
    EXPECT_EQ(ECI::getECIByValue(999999), nullptr);
    EXPECT_EQ(ECI::getECIByValue(14), nullptr);
    for (int bad : {1000000, -1}) {
        try {
            (void)ECI::getECIByValue(bad);
            // Reached only if no exception was thrown.
            ADD_FAILURE() << bad;
        } catch (const ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), "Bad ECI value: " + std::to_string(bad));
        }
    }
}

TEST(StringUtilsTest, GuessEncoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* expected;
    };
    // Empty input guesses SJIS and plain ASCII guesses ISO-8859-1. A byte-order mark gives UTF-8
    // even with nothing after it, and UTF-8 is also the answer when no candidate fits.
    const Case cases[] = {
        {"empty", "", "SJIS"},
        {"plain ASCII", "abc", "ISO-8859-1"},
        {"UTF-8 e acute", "\xC3\xA9", "UTF-8"},
        {"Latin-1 e acute", "\xE9", "ISO-8859-1"},
        {"three katakana", "\xB1\xB2\xB3", "SJIS"},
        {"two katakana", "\xB1\xB2", "SJIS"},
        // Lone high bytes among ASCII would be scattered half-width katakana: Latin-1 signs.
        {"few bytes with a Latin-1 sign", "hello \xA2", "ISO-8859-1"},
        {"half and plus-minus", "\xBD price \xB1" "5%", "ISO-8859-1"},
        {"pound and plus-minus", "\xA3" "10 \xB1" "2", "ISO-8859-1"},
        {"katakana word among ASCII", "ab \xB1\xB2 cd", "SJIS"},
        {"double-byte character beside a lone katakana", "\xEA\xA0 \xB1", "SJIS"},
        {"Latin-1 sign in longer text", "hello world, this costs \xA3" "5", "ISO-8859-1"},
        {"byte-order mark", "\xEF\xBB\xBF" "abc", "UTF-8"},
        {"mark alone", "\xEF\xBB\xBF", "UTF-8"},
        {"Shift_JIS kanji", "\x93\xFA\x96\x7B\x8C\xEA", "SJIS"},
        {"UTF-8 kanji", "\xE6\x97\xA5\xE6\x9C\xAC", "UTF-8"},
        {"C1 control rules out Latin-1", "\x81\x40", "SJIS"},
        {"nothing fits", "\x80\xFF\xC0", "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StringUtils::guessEncoding(bytesOf(c.bytes), nullptr), c.expected);
    }
    // A CHARACTER_SET hint is returned as given, even for bytes that would otherwise be guessed as
    // UTF-8.
    const DecodeHints hints{{DecodeHintType::CHARACTER_SET, std::string("EUC-KR")}};
    EXPECT_EQ(StringUtils::guessEncoding(bytesOf("\xC3\xA9"), &hints), "EUC-KR");
}

TEST(TextCodecTest, DecodesEveryRequiredCharacterSet)
{
    struct Case {
        const char* charset;
        std::string bytes;
        const char* text;
    };
    // Canonical names, registered aliases and other case spellings must all be known and decode
    // the same way.
    const Case cases[] = {
        {"CP437", "\x82\xB0", "é░"},
        // Control codes stay themselves (IBM's tables swap 0x1A, 0x1C and 0x7F), in Shift_JIS too.
        {"CP437", "\x1A\x1C\x7F" "A", "\x1A\x1C\x7F" "A"},
        {"IBM437", "\x1A\x1C\x7F", "\x1A\x1C\x7F"},
        {"SJIS", "\x7F\x93\xFA\x1A\x1C", "\x7F日\x1A\x1C"},
        {"ISO-8859-1", "caf\xE9", "café"},
        {"ISO-8859-2", "\xA1", "Ą"},
        {"ISO-8859-3", "\xA1", "Ħ"},
        {"ISO-8859-4", "\xA2", "ĸ"},
        {"ISO-8859-5", "\xB0", "А"},
        {"ISO-8859-6", "\xC7", "ا"},
        {"ISO-8859-7", "\xC1", "Α"},
        {"ISO-8859-8", "\xE0", "א"},
        {"ISO-8859-9", "\xF0", "ğ"},
        {"ISO-8859-10", "\xA2", "Ē"},
        {"ISO-8859-11", "\xA1", "ก"},
        {"ISO-8859-13", "\xA1", "”"},
        {"ISO-8859-14", "\xA1", "Ḃ"},
        {"ISO-8859-15", "\xA4", "€"},
        {"ISO-8859-16", "\xA4\xAA\xFE" "A", "€ȘțA"},
        {"SJIS", "\x93\xFA\x96\x7B\xB1", "日本ｱ"},
        {"Shift_JIS", "\x93\xFA", "日"},
        {"GB2312", "\xD6\xD0", "中"},
        {"GB18030", "\xD6\xD0\x81\x30\x81\x30", "中\u0080"},
        {"BIG5", "\xA4\xA4", "中"},
        {"EUC-KR", "\xC7\xD1", "한"},
        {"EUC-JP", "\xC6\xFC", "日"},
        {"WINDOWS-1250", "\x8A", "Š"},
        {"WINDOWS-1251", "\xC0", "А"},
        {"WINDOWS-1252", "\x80", "€"},
        {"WINDOWS-1256", "\xC7", "ا"},
        {"UTF-16BE", std::string("\x00\x41\x4E\x2D\xD8\x3D\xDE\x00", 8), "A中😀"},
        {"UTF-8", "\xC3\xA9", "é"},
        {"US-ASCII", "Hi", "Hi"},
        // Registered aliases and other spellings.
        {"ISO8859_1", "\xE9", "é"},
        {"UNICODEBIG", std::string("\x00\x41", 2), "A"},
        {"UTF8", "\xC3\xA9", "é"},
        {"EUC_CN", "\xD6\xD0", "中"},
        {"GBK", "\xD6\xD0", "中"},
        {"CP1250", "\x8A", "Š"},
        {"iso-8859-1", "\xE9", "é"},
        {"shift_jis", "\x93\xFA", "日"},
        {"sjis", "\x93\xFA", "日"},
        {"utf-16be", std::string("\x00\x41", 2), "A"},
        {"Windows-1252", "\x80", "€"},
        {"iso8859_16", "\xAA", "Ș"},
        {"Latin10", "\xAA", "Ș"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        // isKnownCharset must accept every name that decodeBytes handles.
        EXPECT_TRUE(isKnownCharset(c.charset));
        EXPECT_EQ(decodeBytes(bytesOf(c.bytes), c.charset), c.text);
    }
}

TEST(TextCodecTest, EveryEciEncodingNameIsKnown)
{
    std::string printable;
    // The string holds the 95 printable ASCII characters, 0x20 through 0x7E.
    for (char c = 0x20; c < 0x7F; ++c)
        printable.push_back(c);
    // Every value from 0 to 899 is tried, and unregistered ones are skipped. UTF-16BE is skipped
    // because it reads bytes in pairs, so single ASCII bytes cannot decode as themselves.
    for (int value = 0; value < 900; ++value) {
        const CharacterSetECI* eci = CharacterSetECI::getCharacterSetECIByValue(value);
        if (eci == nullptr || eci->EncodingName() == "UTF-16BE")
            continue;
        SCOPED_TRACE(eci->EncodingName());
        EXPECT_EQ(decodeBytes(bytesOf(printable), eci->EncodingName()), printable);
    }
}

TEST(TextCodecTest, InvalidBytesBecomeReplacementCharacters)
{
    struct Case {
        const char* charset;
        std::string bytes;
        const char* text;
    };
    // Malformed or unassigned bytes each become one U+FFFD and decoding goes on. This covers a
    // truncated UTF-8 lead byte, an odd trailing UTF-16BE byte and an unpaired high surrogate.
    const Case cases[] = {
        {"UTF-8", "a\xFF" "b", "a\uFFFD" "b"},
        {"UTF-8", "\xC3", "\uFFFD"},
        {"US-ASCII", "\x80", "\uFFFD"},
        {"ISO-8859-3", "\xA5", "\uFFFD"}, // unassigned: U+FFFD, not ICU's single-byte U+001A
        {"SJIS", "A\x93", "A\uFFFD"},
        {"UTF-16BE", std::string("\x00\x41\x00", 3), "A\uFFFD"},
        {"UTF-16BE", std::string("\xD8\x00\x00\x41", 4), "\uFFFD" "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.charset);
        EXPECT_EQ(decodeBytes(bytesOf(c.bytes), c.charset), c.text);
    }
    // Empty input yields an empty string, not nullopt.
    EXPECT_EQ(decodeBytes({}, "UTF-8"), "");
}

TEST(TextCodecTest, UnknownNamesFailWithoutThrowing)
{
    // The embedded NUL stops "UTF-8\0junk" from matching UTF-8 through a C-string cut, and the
    // 200-character name tries an overlong input. Every name must fail with nullopt rather than an
    // exception.
    const std::vector<std::string> names{"nonsense", "", std::string("UTF-8\0junk", 10), std::string(200, 'A'),
                                         "ISO-8859-99"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isKnownCharset(name));
        EXPECT_EQ(decodeBytes(bytesOf("abc"), name), std::nullopt);
        EXPECT_EQ(encodeText("abc", name), std::nullopt);
    }
}

TEST(TextCodecTest, EncodeText)
{
    struct Case {
        const char* text;
        const char* charset;
        std::optional<std::string> bytes; // nullopt: cannot be encoded
    };
    // The input text is UTF-8, and truncated, overlong or surrogate sequences give nullopt, as
    // does any character the target lacks. Empty text encodes to empty bytes. A soft hyphen
    // encodes in ISO-8859-1, which has one, but not in SJIS.
    const Case cases[] = {
        {"日本", "SJIS", "\x93\xFA\x96\x7B"},
        {"\x1A\x1C\x7F" "é", "CP437", "\x1A\x1C\x7F\x82"},
        {"\x7F" "日\x1C\x1A", "Shift_JIS", "\x7F\x93\xFA\x1C\x1A"},
        {"café", "ISO-8859-1", "caf\xE9"},
        {"中", "ISO-8859-1", std::nullopt},
        {"€", "ISO-8859-15", "\xA4"},
        {"€", "ISO-8859-1", std::nullopt},
        {"ȘA", "ISO-8859-16", "\xAA" "A"},
        {"中", "ISO-8859-16", std::nullopt},
        {"A😀", "UTF-16BE", std::string("\x00\x41\xD8\x3D\xDE\x00", 6)},
        {"한", "EUC-KR", "\xC7\xD1"},
        {"", "UTF-8", ""},
        {"\xC3", "UTF-8", std::nullopt},         // truncated sequence
        {"\xC0\x80", "UTF-8", std::nullopt},     // overlong
        {"\xED\xA0\x80", "UTF-8", std::nullopt}, // surrogate
        // Invisible characters a character set lacks fail like any other, never vanish.
        {"A\u200BB", "ISO-8859-1", std::nullopt},
        {"A\u200DB", "ISO-8859-1", std::nullopt},
        {"\uFEFFA", "ISO-8859-1", std::nullopt},
        {"A\u2060", "ISO-8859-15", std::nullopt},
        {"A\uFE0F", "SJIS", std::nullopt},
        {"A\u00ADB", "SJIS", std::nullopt},
        {"A\u00ADB", "ISO-8859-1", "A\xAD" "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " in " << c.charset);
        const auto encoded = encodeText(c.text, c.charset);
        // encoded is an optional vector, so comparing it with a vector also requires a value to be
        // present.
        if (c.bytes)
            EXPECT_EQ(encoded, bytesOf(*c.bytes));
        else
            EXPECT_EQ(encoded, std::nullopt);
    }
}
