/*
 * Builds Code 128 rows from lists of symbol values and checks what Code128Reader makes of them.
 * code128Modules appends the check character from checkValue and the stop value, then lays out
 * each value's element widths from CODE_PATTERNS in a ModuleRow. decode renders that row and reads
 * it as row 7 with a fresh reader. The tests cover code sets, raw bytes, rejected symbols, GS1,
 * FNC4, very long rows and the point callback.
 */
#include "OneDRowSupport.h"

#include "barvik/oned/Code128Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;
using Barvik::Test::ModuleRow;

namespace {

constexpr int START_A = Code128Reader::CODE_START_A;
constexpr int START_B = Code128Reader::CODE_START_B;
constexpr int START_C = Code128Reader::CODE_START_C;
constexpr int FNC1 = Code128Reader::CODE_FNC_1;

// The check value is the start value plus each later value times its position, modulo 103. The sum
// is a long long because 12000 values of 95 weigh about 6.8 billion, past 2^31. For START_C (105,
// as the raw-bytes test expects), 12, 34: 105 + 12 + 68 = 185, and 185 % 103 = 82.
int checkValue(const std::vector<int>& codes)
{
    long long sum = codes[0];
    for (size_t i = 1; i < codes.size(); ++i)
        sum += static_cast<long long>(i) * codes[i];
    return static_cast<int>(sum % 103);
}

// Start code and data codes; the check character and stop are added here.
ModuleRow code128Modules(std::vector<int> codes, int checkOffset = 0)
{
    // A non-zero checkOffset gives a wrong check character that still lies from 0 to 102.
    codes.push_back((checkValue(codes) + checkOffset) % 103);
    codes.push_back(Code128Reader::CODE_STOP);
    ModuleRow modules;
    for (int code : codes)
        modules.append(Code128Reader::CODE_PATTERNS[static_cast<size_t>(code)].span());
    return modules;
}

std::optional<Result> decode(const std::vector<int>& codes, const DecodeHints* hints = nullptr, int checkOffset = 0)
{
    Code128Reader reader;
    return reader.decodeRow(7, code128Modules(codes, checkOffset).toBitArray(), hints);
}

// Code B value of a printable ASCII character.
int b(char c) { return c - ' '; }

} // namespace

TEST(Code128ReaderTest, PatternTableIsConsistent)
{
    for (size_t value = 0; value < Code128Reader::CODE_PATTERNS.size(); ++value) {
        SCOPED_TRACE(value);
        const auto& pattern = Code128Reader::CODE_PATTERNS[value];
        int modules = 0, barModules = 0;
        for (int i = 0; i < pattern.size(); ++i) {
            modules += pattern[i];
            barModules += i % 2 == 0 ? pattern[i] : 0;
        }
        // Value 106 is the stop pattern, two modules longer than the rest; even indices are bars.
        EXPECT_EQ(modules, value == 106 ? 13 : 11);
        EXPECT_EQ(barModules % 2, 0); // even bar parity
    }
}

TEST(Code128ReaderTest, DecodesCodeSets)
{
    struct Case {
        const char* name;
        std::vector<int> codes;
        std::string text;
    };
    // In set B, 99 latches set C, 101 latches set A, and 98 shifts one value into the other set;
    // 100 in set C latches set B. Set A values from 64 are control characters, so 64 + 9 is TAB.
    const std::vector<Case> cases = {
        {"set C pairs", {START_C, 12, 34}, "1234"},
        {"set C leading zero", {START_C, 5, 7}, "0507"},
        {"set B", {START_B, b('H'), b('i'), b('!')}, "Hi!"},
        {"set A control", {START_A, 33 /* A */, 64 + 9 /* TAB */, 33}, "A\tA"},
        {"C to B", {START_C, 12, 100, b('x')}, "12x"},
        {"B to C", {START_B, b('a'), 99, 42}, "a42"},
        {"B to A", {START_B, b('a'), 101, 64 + 13}, "a\r"},
        {"shift B to A for one", {START_B, b('a'), 98, 64 + 10, b('b')}, "a\nb"},
        {"shift A to B for one", {START_A, 33, 98, b('z'), 33 + 1}, "AzB"},
        {"FNC2 and FNC3 print nothing", {START_B, 97, b('q'), 96}, "q"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.codes);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), c.text);
        EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::CODE_128);
        EXPECT_FALSE(result->ResultMetadata());
    }
}

TEST(Code128ReaderTest, RawBytesAreCodeValuesWithStartCheckAndStop)
{
    const std::vector<int> codes = {START_C, 12, 34};
    const auto result = decode(codes);
    ASSERT_TRUE(result);
    // Every symbol value appears as one byte, in order: start, data, check and stop.
    const ByteArray expected = {105, 12, 34, static_cast<uint8_t>(checkValue(codes)), 106};
    EXPECT_EQ(*result->RawBytes(), expected);
    ASSERT_EQ(result->resultPoints().size(), 2u);
    EXPECT_EQ(result->resultPoints()[0]->Y(), 7.0f);
    // Start character centre: quiet zone 12 modules, 11 modules wide, 2 px per module.
    EXPECT_FLOAT_EQ(result->resultPoints()[0]->X(), 24.0f + 11.0f);
}

TEST(Code128ReaderTest, RejectsBadSymbols)
{
    EXPECT_FALSE(decode({START_B, b('A'), b('B')}, nullptr, 1)) << "wrong check character";
    // A start value among the data makes the whole symbol fail.
    EXPECT_FALSE(decode({START_B, b('A'), START_C, 12})) << "start code inside the data";

    // No quiet zone after the stop character.
    ModuleRow modules = code128Modules({START_B, b('A')});
    modules.space(1).append({1});
    Code128Reader reader;
    EXPECT_FALSE(reader.decodeRow(0, modules.toBitArray(), nullptr));

    // No quiet zone before the start character.
    ModuleRow cramped;
    // A one-module bar and one module of white sit right before the start pattern.
    cramped.append({1}).space(1);
    for (int code : {START_B, b('A'), checkValue({START_B, b('A')}), 106})
        cramped.append(Code128Reader::CODE_PATTERNS[static_cast<size_t>(code)].span());
    EXPECT_FALSE(reader.decodeRow(0, cramped.toBitArray(), nullptr));
}

TEST(Code128ReaderTest, CheckCharacterThatPrintsNothingKeepsAllText)
{
    // Find data in set B whose check value is a function code (>= 96): nothing to remove.
    for (int last = 0; last < 96; ++last) {
        const std::vector<int> codes = {START_B, b('A'), last};
        // Only the first last whose check value is a set B function code is decoded.
        if (checkValue(codes) < 96)
            continue;
        const auto result = decode(codes);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text()->size(), 2u);
        return;
    }
    FAIL() << "no such data";
}

TEST(Code128ReaderTest, GS1FunctionOne)
{
    const DecodeHints gs1{{DecodeHintType::ASSUME_GS1, true}};
    const std::vector<int> codes = {START_C, FNC1, 1, 23, FNC1, 45};
    auto result = decode(codes, &gs1);
    ASSERT_TRUE(result);
    // With ASSUME_GS1 the leading FNC1 becomes the ]C1 prefix and a later FNC1 the separator 0x1D.
    // Without the hint FNC1 prints nothing, leaving the pairs 01, 23 and 45.
    EXPECT_EQ(*result->Text(), "]C10123\x1D" "45");
    result = decode(codes);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "012345");
}

TEST(Code128ReaderTest, FNC1CheckCharacterAddsNoSeparator)
{
    // Data whose check value is FNC1 itself: in GS1 mode it must not leave a separator behind.
    const DecodeHints gs1{{DecodeHintType::ASSUME_GS1, true}};
    for (int last = 0; last < 100; ++last) {
        const std::vector<int> codes = {START_C, FNC1, 10, last};
        if (checkValue(codes) != FNC1)
            continue;
        const auto result = decode(codes, &gs1);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text()->substr(0, 5), "]C110");
        // The three characters of ]C1 plus the pairs 10 and last make seven; a separator would
        // make eight.
        EXPECT_EQ(result->Text()->size(), 7u) << "no trailing group separator";
        return;
    }
    FAIL() << "no such data";
}

TEST(Code128ReaderTest, FunctionFourGivesLatin1AsUtf8)
{
    constexpr int FNC4_A = Code128Reader::CODE_FNC_4_A;
    constexpr int FNC4_B = Code128Reader::CODE_FNC_4_B;
    struct Case {
        const char* name;
        std::vector<int> codes;
        std::string text;
    };
    // FNC4 adds 128 to the next character, so set A 'A' (0x41) gives U+00C1, written as two UTF-8
    // bytes. Two FNC4 in a row latch this until the next pair, and one FNC4 while latched gives
    // the next character without the 128.
    const std::vector<Case> cases = {
        {"shift one in A", {START_A, FNC4_A, 33, 33}, "\u00C1A"},
        {"shift control in A", {START_A, FNC4_A, 64 + 1}, "\u0081"},
        {"shift one in B", {START_B, FNC4_B, b('e'), b('e')}, "\u00E5e"},
        {"latch and unlatch", {START_B, FNC4_B, FNC4_B, b('A'), b('B'), FNC4_B, FNC4_B, b('C')}, "\u00C1\u00C2C"},
        {"shift while latched", {START_B, FNC4_B, FNC4_B, b('A'), FNC4_B, b('B'), b('C')}, "\u00C1B\u00C3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decode(c.codes);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), c.text);
    }
}

TEST(Code128ReaderTest, CheckCharacterAfterFunctionFourIsRemovedWhole)
{
    // The check character itself is shifted by FNC4 and prints a two-byte character.
    for (int first = 0; first < 96; ++first) {
        // The check character follows FNC4 and so decodes to two bytes; both must be removed,
        // leaving only the first character.
        const std::vector<int> codes = {START_B, first, Code128Reader::CODE_FNC_4_B};
        if (checkValue(codes) >= 96)
            continue;
        const auto result = decode(codes);
        ASSERT_TRUE(result);
        std::string expected(1, static_cast<char>(' ' + first));
        EXPECT_EQ(*result->Text(), expected);
        return;
    }
    FAIL() << "no such data";
}

TEST(Code128ReaderTest, EmbeddedNulStaysInText)
{
    const auto result = decode({START_A, 33, 64 /* NUL */, 34});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), std::string("A\0B", 3));
}

TEST(Code128ReaderTest, VeryLongRowChecksumDoesNotOverflow)
{
    // 12000 characters: the weighted sum would pass 2^31 without modular accumulation.
    std::vector<int> codes = {START_C};
    // Value 95 in set C is the digit pair 95.
    codes.insert(codes.end(), 12000, 95);
    const auto result = decode(codes);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Text()->size(), 24000u);
    EXPECT_EQ(result->Text()->substr(0, 4), "9595");
}

TEST(Code128ReaderTest, ResultPointCallbackSeesBothEnds)
{
    std::vector<ResultPoint> seen;
    const DecodeHints hints{{DecodeHintType::NEED_RESULT_POINT_CALLBACK,
                             ResultPointCallback([&](const std::optional<ResultPoint>& p) { seen.push_back(*p); })}};
    const auto result = decode({START_B, b('A')}, &hints);
    ASSERT_TRUE(result);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], *result->resultPoints()[0]);
    EXPECT_EQ(seen[1], *result->resultPoints()[1]);
}
