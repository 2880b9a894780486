/*
 * Tests the Code 93 reader by building symbols module by module from the reader's own alphabet and
 * encoding tables, rendering them as bit rows and decoding them again. code93Modules appends two
 * modulo-47 check characters whose weights wrap at 20 and 15, wraps the result in '*' start and
 * stop characters and adds a one-module termination bar. decode turns those modules into a
 * BitArray at a chosen pixel width. The tests cover full-ASCII shift pairs, rejected symbols, the
 * checksum routine, toPattern rounding checked against a plain 64-bit fixed-point reference, and
 * rows with ink spread or a look-alike start character ahead of the symbol.
 */
#include "OneDRowSupport.h"

#include "barvik/oned/Code93Reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;
using Barvik::Test::ModuleRow;

namespace {

// Weighted sum taken from the last character backwards: the last character gets weight 1, the one
// before it 2, and so on. Only characters found in ALPHABET_STRING give a meaningful index.
char checkCharacter(const std::string& data, int weightMax)
{
    int total = 0, weight = 1;
    for (auto it = data.rbegin(); it != data.rend(); ++it) {
        total += weight * static_cast<int>(Code93Reader::ALPHABET_STRING.find(*it));
        // With weightMax 15, the 16th character from the end gets weight 1 again.
        if (++weight > weightMax)
            weight = 1;
    }
    return Code93Reader::ALPHABET_STRING[static_cast<size_t>(total % 47)];
}

// The symbol of `data` (in ALPHABET_STRING characters): start, data, both check characters
// (the second one replaced by `badK` when given), stop and termination bar.
ModuleRow code93Modules(const std::string& data, char badK = 0)
{
    // The second check character covers the data plus the first check character, so the two must
    // be appended in this order; badK replaces only the second.
    std::string all = data;
    all += checkCharacter(all, 20);
    all += badK ? badK : checkCharacter(all, 15);
    all = "*" + all + "*";
    ModuleRow modules;
    for (char c : all) {
        // Each pattern is read as 9 modules from bit 8 down, where a 1 bit is a bar.
        const int pattern = Code93Reader::CHARACTER_ENCODINGS[Code93Reader::ALPHABET_STRING.find(c)];
        std::vector<int> widths;
        for (int bit = 8; bit >= 0; --bit) {
            const bool bar = (pattern >> bit) & 1;
            // Runs alternate bar, space, bar, and so on, starting with a bar; an odd run count
            // means the last run is a bar. For example, 0x15E = 101011110 gives the runs
            // 1,1,1,1,4,1.
            if (widths.empty() || bar != (widths.size() % 2 == 1))
                widths.push_back(1);
            else
                ++widths.back();
        }
        modules.append(widths);
    }
    // The single-module termination bar after the stop character.
    modules.append({1});
    return modules;
}

std::optional<Result> decode(const ModuleRow& modules, int moduleWidth = 3)
{
    Code93Reader reader;
    // The row number 3 is arbitrary; moduleWidth sets the pixels per module.
    return reader.decodeRow(3, modules.toBitArray(moduleWidth), nullptr);
}

} // namespace

TEST(Code93ReaderTest, DecodesDataAndFullAscii)
{
    struct Case {
        std::string encoded;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"TEST", "TEST"},
        {"CODE 93-$/+%.", "CODE 93-$/+%."},
        {"dAdB", "ab"},
        {"bK", "["},
        {"aMaJ", "\r\n"},
        {"bU", std::string(1, '\0')},
        {"bVbW", "@`"},
        {"cAcOcZ", "!/:"},
        {"bFbJbPbT", ";?{\x7F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        for (int moduleWidth : {1, 2, 5}) {
            const auto result = decode(code93Modules(c.encoded), moduleWidth);
            ASSERT_TRUE(result) << moduleWidth;
            EXPECT_EQ(*result->Text(), c.text);
            EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::CODE_93);
            EXPECT_FALSE(result->RawBytes());
        }
    }
}

TEST(Code93ReaderTest, RejectsBadSymbols)
{
    const std::string data = "TEST";
    // The second check character of "TEST" plus its first check; any other letter must make the
    // symbol fail.
    char good = checkCharacter(data + checkCharacter(data, 20), 15);
    EXPECT_FALSE(decode(code93Modules(data, good == 'A' ? 'B' : 'A'))) << "wrong second check character";
    EXPECT_FALSE(decode(code93Modules("d1A"))) << "invalid pair: shift before a digit";
    EXPECT_FALSE(decode(code93Modules("Ad"))) << "shift character in last position";

    // Without the termination bar after the stop character.
    ModuleRow modules = code93Modules(data);
    ModuleRow truncated;
    const auto& bits = modules.modules();
    // Copies every module except the last, which drops only the termination bar appended by
    // code93Modules.
    for (size_t i = 0; i + 1 < bits.size(); ++i)
        truncated.append({1}, bits[i]);
    EXPECT_FALSE(decode(truncated));
}

TEST(Code93ReaderTest, ChecksumTable)
{
    // Builds data, C and K exactly as code93Modules does, without the start and stop characters.
    EXPECT_TRUE(Code93Reader::checkChecksums("TEST" + std::string(1, checkCharacter("TEST", 20)) +
                                             checkCharacter("TEST" + std::string(1, checkCharacter("TEST", 20)), 15)));
    EXPECT_FALSE(Code93Reader::checkChecksums(""));
    EXPECT_FALSE(Code93Reader::checkChecksums("A"));
    EXPECT_FALSE(Code93Reader::checkChecksums("ab\x01c?")) << "characters outside the alphabet";
    // Weights wrap after 20 and 15 characters.
    const std::string longData(40, 'Z');
    // Forty characters, so both the 20-weight and the 15-weight sequences wrap at least once.
    const std::string withC = longData + checkCharacter(longData, 20);
    EXPECT_TRUE(Code93Reader::checkChecksums(withC + checkCharacter(withC, 15)));
}

TEST(Code93ReaderTest, ToPatternRoundsAndStaysExactOnWideRuns)
{
    struct Case {
        std::vector<int> counters;
        int pattern;
    };
    // Rows are normalised to 9 modules. In {1,1,1,1,9,1} the sum is 14, and the wide run scales to
    // 9*9/14 ≈ 5.8, which rounds to 6 modules; that exceeds 4, so the result is -1.
    const std::vector<Case> cases = {
        {{1, 1, 1, 1, 4, 1}, 0x15E},
        {{10, 10, 10, 10, 40, 10}, 0x15E},
        {{11, 9, 10, 12, 38, 10}, 0x15E},
        // Runs this wide overflow 32-bit intermediates.
        {{1 << 24, 1 << 24, 1 << 24, 1 << 24, 1 << 26, 1 << 24}, 0x15E},
        {{1, 1, 1, 1, 9, 1}, -1}, // a run wider than 4 modules
        {{0, 0, 0, 0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counters[0]);
        EXPECT_EQ(Code93Reader::toPattern(c.counters), c.pattern);
    }
}

TEST(Code93ReaderTest, ToPatternAgreesWithPlainFixedPointRounding)
{
    // The plain form: 8 fraction bits, divide, round half up.
    auto slowToPattern = [](const std::vector<int>& counters) {
        long long sum = 0;
        for (int c : counters)
            sum += c;
        int pattern = 0;
        for (size_t i = 0; i < counters.size(); ++i) {
            // Scales each run to its share of 9 modules with 8 fraction bits. For example, in
            // {11,9,10,12,38,10} (sum 90), the run 38 gives 38*256*9/90 = 972.
            const long long scaled = ((static_cast<long long>(counters[i]) << 8) * 9) / sum;
            // Rounds half up: 972 >> 8 = 3 and 972 & 0xFF = 204 > 127, so the run counts as 4
            // modules.
            const long long modules = (scaled >> 8) + ((scaled & 0xFF) > 127 ? 1 : 0);
            if (modules < 1 || modules > 4)
                return -1;
            for (long long j = 0; j < modules; ++j)
                pattern = (pattern << 1) | (i % 2 == 0 ? 1 : 0);
        }
        return pattern;
    };
    uint32_t state = 12345;
    // A linear congruential generator with a fixed seed, so every run draws the same 20000 rows.
    auto next = [&] { return state = state * 1103515245u + 12345u; };
    for (int trial = 0; trial < 20000; ++trial) {
        std::vector<int> counters(6);
        // Scale 1 to 12 lets each counter range from 1 to 5*scale pixels, covering narrow and wide
        // rows; ASSERT_EQ stops at the first disagreement.
        const int scale = 1 + static_cast<int>(next() % 12);
        for (int& c : counters)
            c = 1 + static_cast<int>(next() % static_cast<uint32_t>(5 * scale));
        ASSERT_EQ(Code93Reader::toPattern(counters), slowToPattern(counters));
    }
}

TEST(Code93ReaderTest, DecodeExtendedRejectsInvalidPairs)
{
    for (const char* bad : {"a", "a1", "bX", "cP", "dz", "ABCd"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Code93Reader::decodeExtended(bad));
    }
    // Plain A, then the pairs aZ giving 0x1A and bE giving 0x1F.
    EXPECT_EQ(*Code93Reader::decodeExtended("AaZbE"), "A\x1A\x1F");
}

TEST(Code93ReaderTest, SmallAndInkSpreadRowsReadByEdgeWidths)
{
    // 1.5 to 3 pixels a module, bars spread by up to 0.4 module: single runs round to the wrong module
    // count, the sums of neighbouring runs keep theirs.
    const ModuleRow modules = code93Modules("CODE 93");
    struct Case {
        double moduleWidth;
        double barGrowth;
    };
    for (const Case c : {Case{1.5, 0.0}, Case{2.3, 0.9}, Case{3.0, 1.3}}) {
        SCOPED_TRACE(std::to_string(c.moduleWidth) + " growth " + std::to_string(c.barGrowth));
        Code93Reader reader;
        const auto result =
            reader.decodeRow(0, Barvik::Test::renderRow(modules.modules(), c.moduleWidth, c.moduleWidth, c.barGrowth, 30), nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), "CODE 93");
    }
}

TEST(Code93ReaderTest, StartCharacterLookAlikeBeforeTheSymbol)
{
    // Text in front of the symbol: a start/stop character followed by runs that read as nothing,
    // twelve modules of white, then the symbol.
    ModuleRow lookAlike;
    lookAlike.append({1, 1, 1, 1, 4, 1, 2, 2, 2, 2, 2, 2}).space(12);
    std::vector<bool> all = lookAlike.modules();
    const ModuleRow symbol = code93Modules("AFTER");
    all.insert(all.end(), symbol.modules().begin(), symbol.modules().end());
    Code93Reader reader;
    const auto result = reader.decodeRow(0, Barvik::Test::renderRow(all, 3, 3, 0, 36), nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "AFTER");
}
