// Row-level tests of the Codabar, ITF and MSI readers on rows built from element widths.

#include "OneDRowSupport.h"

#include "barvik/oned/CodaBarReader.h"
#include "barvik/oned/ITFReader.h"
#include "barvik/oned/MSIReader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;
using Barvik::Test::ModuleRow;

namespace {

// Element widths of Codabar characters, wide elements `wide` modules, one narrow space between
// characters.
std::vector<int> codabarWidths(const std::string& text, int wide = 2)
{
    std::vector<int> widths;
    for (size_t i = 0; i < text.size(); ++i) {
        const int pattern = CodaBarReader::CHARACTER_ENCODINGS[CodaBarReader::ALPHABET_STRING.find(text[i])];
        for (int bit = 6; bit >= 0; --bit)
            widths.push_back((pattern >> bit) & 1 ? wide : 1);
        if (i + 1 < text.size())
            widths.push_back(1);
    }
    return widths;
}

ModuleRow codabarModules(const std::string& text, int wide = 2)
{
    ModuleRow modules;
    modules.append(codabarWidths(text, wide));
    return modules;
}

ModuleRow itfModules(const std::string& digits)
{
    ModuleRow modules;
    modules.append(ITFReader::START_PATTERN);
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const auto& bars = ITFReader::PATTERNS[static_cast<size_t>(digits[i] - '0')];
        const auto& spaces = ITFReader::PATTERNS[static_cast<size_t>(digits[i + 1] - '0')];
        std::vector<int> widths;
        for (size_t j = 0; j < 5; ++j) {
            widths.push_back(bars[j]);
            widths.push_back(spaces[j]);
        }
        modules.append(widths);
    }
    modules.append({3, 1, 1});
    return modules;
}

ModuleRow msiModules(const std::string& digits)
{
    ModuleRow modules;
    modules.append({2, 1});
    for (char c : digits) {
        const int value = c - '0';
        for (int bit = 3; bit >= 0; --bit)
            modules.append((value >> bit) & 1 ? std::initializer_list<int>{2, 1} : std::initializer_list<int>{1, 2});
    }
    modules.append({1, 2, 1});
    return modules;
}

} // namespace

TEST(CodaBarReaderTest, StartStopCharactersKeptOnlyWhenAsked)
{
    CodaBarReader reader;
    const auto row = codabarModules("A1234B").toBitArray(3);
    auto result = reader.decodeRow(0, row, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "1234");
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::CODABAR);
    EXPECT_FALSE(result->RawBytes());

    const DecodeHints keep{{DecodeHintType::RETURN_CODABAR_START_END, true}};
    result = reader.decodeRow(0, row, &keep);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "A1234B");
    const DecodeHints dropExplicitly{{DecodeHintType::RETURN_CODABAR_START_END, false}};
    EXPECT_EQ(reader.decodeRow(0, row, &dropExplicitly)->Text(), "1234");
}

TEST(CodaBarReaderTest, ReadsEveryCharacterAtSeveralScales)
{
    CodaBarReader reader;
    const DecodeHints keep{{DecodeHintType::RETURN_CODABAR_START_END, true}};
    for (const std::string text : {"A0123456789B", "C-$:/.+D", "D31117013206375A", "B12C"}) {
        for (int moduleWidth : {1, 2, 5}) {
            for (int wide : {2, 3}) {
                SCOPED_TRACE(text + " module " + std::to_string(moduleWidth) + " wide " + std::to_string(wide));
                const auto result = reader.decodeRow(0, codabarModules(text, wide).toBitArray(moduleWidth), &keep);
                ASSERT_TRUE(result);
                EXPECT_EQ(*result->Text(), text);
            }
        }
    }
}

TEST(CodaBarReaderTest, RejectsShortSymbolsAndMissingQuietZone)
{
    CodaBarReader reader;
    // A single data character between start and stop.
    EXPECT_FALSE(reader.decodeRow(0, codabarModules("A1B").toBitArray(3), nullptr));
    // No stop character.
    EXPECT_FALSE(reader.decodeRow(0, codabarModules("A1234").toBitArray(3), nullptr));

    // More bars right after the stop character, closer than half its width.
    ModuleRow crowded = codabarModules("A1234B");
    crowded.space(2).append({1, 1, 1, 1, 1});
    EXPECT_FALSE(reader.decodeRow(0, crowded.toBitArray(3), nullptr));
    ModuleRow spaced = codabarModules("A1234B");
    spaced.space(8).append({1, 1, 1, 1, 1});
    EXPECT_TRUE(reader.decodeRow(0, spaced.toBitArray(3), nullptr));
}

TEST(CodaBarReaderTest, PointsAreRowPositionsEvenWhenTheRowStartsBlack)
{
    CodaBarReader reader;
    const ModuleRow modules = codabarModules("A1234B");
    auto row = modules.toBitArray(2, 12);
    const auto plain = reader.decodeRow(7, row, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->resultPoints()[0]->X(), 24.0f); // the first bar of the start character
    EXPECT_EQ(plain->resultPoints()[0]->Y(), 7.0f);
    EXPECT_EQ(plain->resultPoints()[1]->X(), 24.0f + 2.0f * static_cast<float>(modules.modules().size()));

    // A dark border at the row start shifts nothing.
    row.setRange(0, 5);
    const auto bordered = reader.decodeRow(7, row, nullptr);
    ASSERT_TRUE(bordered);
    EXPECT_EQ(bordered->resultPoints()[0]->X(), 24.0f);
    EXPECT_EQ(bordered->resultPoints()[1]->X(), plain->resultPoints()[1]->X());
}

TEST(CodaBarReaderTest, RejectsElementsOutsideTheSymbolsWidthBands)
{
    // Each character is classified on its own, so a character whose wide elements are far wider
    // than the symbol's others passes there but fails the width check over the whole symbol.
    auto widths = codabarWidths("A1234B");
    CodaBarReader reader;
    ASSERT_TRUE(reader.decodeRow(0, ModuleRow().append(widths).toBitArray(3), nullptr));
    for (size_t i = 24; i < 31; ++i) // the character "3"
        if (widths[i] == 2)
            widths[i] = 9;
    EXPECT_FALSE(reader.decodeRow(0, ModuleRow().append(widths).toBitArray(3), nullptr));
}

TEST(ITFReaderTest, DefaultLengths)
{
    ITFReader reader;
    struct Case {
        std::string digits;
        bool read;
    };
    const std::vector<Case> cases = {
        {"1234", false},         {"123456", true},          {"12345678", true},
        {"1234567890", true},    {"123456789012", true},    {"15400141288763", true},
        {"1234567890123456", true}, {"30712345000010", true},
    };
    for (const auto& c : cases) {
        for (int moduleWidth : {1, 2, 4}) {
            SCOPED_TRACE(c.digits + " module " + std::to_string(moduleWidth));
            const auto result = reader.decodeRow(0, itfModules(c.digits).toBitArray(moduleWidth, 12), nullptr);
            ASSERT_EQ(result.has_value(), c.read);
            if (result) {
                EXPECT_EQ(*result->Text(), c.digits);
                EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::ITF);
            }
        }
    }
}

TEST(ITFReaderTest, AllowedLengthsHint)
{
    ITFReader reader;
    const DecodeHints ten{{DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{10}}};
    EXPECT_TRUE(reader.decodeRow(0, itfModules("1234567890").toBitArray(2), &ten));
    EXPECT_FALSE(reader.decodeRow(0, itfModules("12345678").toBitArray(2), &ten));
    EXPECT_TRUE(reader.decodeRow(0, itfModules("123456789012").toBitArray(2), &ten)) << "above the largest listed";
    const DecodeHints four{{DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{4}}};
    EXPECT_TRUE(reader.decodeRow(0, itfModules("1234").toBitArray(2), &four));
}

TEST(ITFReaderTest, QuietZones)
{
    ITFReader reader;
    const ModuleRow modules = itfModules("123456");
    // Bars four narrow widths before the start guard: not a symbol.
    Common::BitArray row = modules.toBitArray(2, 12);
    row.setRange(14, 16); // a bar 4 modules left of the start guard (guard starts at 24)
    EXPECT_FALSE(reader.decodeRow(0, row, nullptr));
    // Near the row edge the white up to the edge counts when it is wider than any space inside a
    // symbol (four narrow widths); a guard touching the edge may be a bar cut anywhere.
    for (const auto& [quietModules, read] : std::vector<std::pair<int, bool>>{{0, false}, {4, false}, {5, true}, {12, true}}) {
        SCOPED_TRACE(quietModules);
        const auto result = reader.decodeRow(0, modules.toBitArray(2, quietModules), nullptr);
        ASSERT_EQ(result.has_value(), read);
        if (result) {
            EXPECT_EQ(*result->Text(), "123456");
        }
    }
    // A bar four narrow widths after the end guard.
    Common::BitArray trailing = modules.toBitArray(2, 12);
    trailing.setRange(trailing.Size() - 16, trailing.Size() - 14);
    EXPECT_FALSE(reader.decodeRow(0, trailing, nullptr));
}

// The row cut at every pixel of the symbol, from the right and from the left, as the strips that
// reading several symbols cuts out of an image do: no part of a symbol reads as one.
template <typename Reader>
void expectNoReadingOfCutRows(Reader& reader, const Common::BitArray& full, int symbolStart, int symbolEnd)
{
    for (int cut = symbolStart; cut < symbolEnd; ++cut) {
        Common::BitArray left(cut);
        Common::BitArray right(full.Size() - cut);
        for (int x = 0; x < full.Size(); ++x)
            if (full.get(x))
                x < cut ? left.set(x) : right.set(x - cut);
        EXPECT_FALSE(reader.decodeRow(0, left, nullptr)) << "cut at " << cut << " from the right";
        EXPECT_FALSE(reader.decodeRow(0, right, nullptr)) << "cut at " << cut << " from the left";
    }
}

TEST(ITFReaderTest, RowCutThroughTheSymbol)
{
    ITFReader reader;
    const ModuleRow modules = itfModules("12345678901234");
    const auto full = modules.toBitArray(2, 12);
    const int symbolPixels = static_cast<int>(modules.modules().size()) * 2;
    // Up to four narrow widths past the end guard the white left is no quiet zone either.
    expectNoReadingOfCutRows(reader, full, 24 - 8, 24 + symbolPixels + 8);
}

TEST(ITFReaderTest, SymbolAfterGuardLookAlikes)
{
    ITFReader reader;
    const ModuleRow symbol = itfModules("12345678");
    struct Case {
        const char* name;
        std::vector<int> before; // widths in front of the symbol, from a bar, ending with a space
        bool read;
    };
    const std::vector<Case> cases = {
        // A start guard with its quiet zone followed by runs that read as no digit.
        {"guard and junk", {1, 1, 1, 1, 5, 5, 5, 12}, true},
        // Seven and six modules of white before the start guard: less than the ten the guards ask
        // for, still wider than any space inside a symbol.
        {"seven modules", {2, 7}, true},
        {"six modules", {2, 6}, true},
        {"five modules", {2, 5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleRow modules;
        modules.append(c.before);
        std::vector<bool> all = modules.modules();
        all.insert(all.end(), symbol.modules().begin(), symbol.modules().end());
        const auto result = reader.decodeRow(0, Barvik::Test::renderRow(all, 2, 2, 0, 24), nullptr);
        ASSERT_EQ(result.has_value(), c.read);
        if (result) {
            EXPECT_EQ(*result->Text(), "12345678");
        }
    }
}

TEST(ITFReaderTest, PointsAreTheGuardInnerEdges)
{
    ITFReader reader;
    const auto result = reader.decodeRow(5, itfModules("123456").toBitArray(2, 12), nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultPoints()[0]->X(), 24.0f + 8.0f);
    EXPECT_EQ(result->resultPoints()[1]->X(), 24.0f + 2.0f * (4 + 3 * 18));
}

TEST(MSIReaderTest, ReadsDigitsWithAndWithoutCheckDigit)
{
    for (int moduleWidth : {1, 2, 3, 5}) {
        SCOPED_TRACE(moduleWidth);
        MSIReader plain;
        auto result = plain.decodeRow(0, msiModules("0123456789").toBitArray(moduleWidth), nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), "0123456789");
        EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::MSI);
        EXPECT_EQ(*result->RawBytes(), ByteArray({'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));

        // 1234: plain digits 3 + 1, doubled-and-summed 8 + 4, total 16: check digit 4.
        MSIReader checked(true);
        result = checked.decodeRow(0, msiModules("12344").toBitArray(moduleWidth), nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), "12344");
        EXPECT_FALSE(checked.decodeRow(0, msiModules("12345").toBitArray(moduleWidth), nullptr));
        EXPECT_FALSE(plain.decodeRow(0, msiModules("12").toBitArray(moduleWidth), nullptr));
    }
    EXPECT_EQ(MSIReader::CalculateChecksumLuhn("1234"), 4);
    EXPECT_EQ(MSIReader::CalculateChecksumLuhn("80523"), 4);
}

TEST(MSIReaderTest, SymbolEndingAtTheRowEdge)
{
    // Near the row end the white up to the edge is the quiet zone when it is wider than any space
    // inside a symbol (three narrow widths). The end guard's last bar running into the row end
    // used to be a range test with its end before its start; now it is no reading: the edge may
    // be the cut of a strip through a longer symbol.
    MSIReader reader;
    const auto full = msiModules("5551212").toBitArray(3, 12);
    for (const auto& [white, read] : std::vector<std::pair<int, bool>>{{0, false}, {1, false}, {9, false}, {10, true}}) {
        SCOPED_TRACE(white);
        Common::BitArray clipped(full.Size() - 36 + white);
        for (int x = 0; x < clipped.Size(); ++x)
            if (full.get(x))
                clipped.set(x);
        const auto result = reader.decodeRow(0, clipped, nullptr);
        ASSERT_EQ(result.has_value(), read);
        if (result) {
            EXPECT_EQ(*result->Text(), "5551212");
        }
    }
}

TEST(MSIReaderTest, RowCutThroughTheSymbol)
{
    MSIReader reader;
    const ModuleRow modules = msiModules("80523480");
    const auto full = modules.toBitArray(2, 12);
    expectNoReadingOfCutRows(reader, full, 24 - 6, 24 + static_cast<int>(modules.modules().size()) * 2);
}

TEST(MSIReaderTest, BitPairsReadPerspectiveAndInkSpread)
{
    // Where the threshold measured on the start guard misreads bars, each bit is read from its own
    // bar and space; that reading asks for the check digit.
    struct Case {
        const char* name;
        double startWidth;
        double endWidth;
        double barGrowth;
    };
    const std::vector<Case> cases = {
        {"perspective", 2.0, 5.0, 0.0},
        {"perspective the other way", 5.5, 2.5, 0.4},
        {"ink spread", 3.0, 3.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MSIReader reader;
        const auto row = [&](const std::string& digits) {
            return Barvik::Test::renderRow(msiModules(digits).modules(), c.startWidth, c.endWidth, c.barGrowth, 40);
        };
        const auto result = reader.decodeRow(0, row("8052348052"), nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), "8052348052");
        EXPECT_FALSE(reader.decodeRow(0, row("8052348051"), nullptr)) << "no check digit";
    }
}

TEST(CodaBarReaderTest, PunctuationWithAPixelWiderSpace)
{
    // B - $ : / . + 0 D at about 2.5 pixels per module, as a camera row gives it: in ":" and "/"
    // one narrow space is a pixel wider than the others, which the midpoint of the space widths
    // alone would call wide.
    const std::vector<int> runs{3, 5, 2, 5, 3, 2, 5, 3, 2, 3, 2, 5, 5, 3, 2, 3, 2, 3, 5, 5, 2, 3, 2, 3, 5,
                                2, 3, 2, 5, 3, 5, 2, 5, 3, 5, 2, 3, 2, 5, 3, 5, 2, 5, 3, 5, 2, 3, 2, 3,
                                2, 5, 3, 5, 2, 5, 3, 2, 3, 2, 3, 2, 5, 5, 3, 2, 3, 2, 5, 5, 5, 3};
    ModuleRow modules;
    modules.append(runs);
    CodaBarReader reader;
    const DecodeHints keep{{DecodeHintType::RETURN_CODABAR_START_END, true}};
    const auto result = reader.decodeRow(0, modules.toBitArray(1, 30), &keep);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "B-$:/.+0D");
}

TEST(MSIReaderTest, UncheckedReadingsNeedTheFullQuietZone)
{
    // A row leaving a tilted symbol through its bar ends reads a piece of it between white gaps of
    // a few narrow widths; a last digit that is no Luhn digit cannot tell such a piece from a
    // symbol, so it needs ten narrow widths of white on either side. 12344 ends in its Luhn digit.
    struct Case {
        const char* digits;
        int quietModules;
        bool read;
    };
    const Case cases[] = {
        {"1234", 6, false}, {"1234", 9, false}, {"1234", 10, true}, {"12344", 6, true}, {"12344", 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " with " + std::to_string(c.quietModules));
        MSIReader reader;
        // Margins wider than the quiet zone under test, so that the row edge plays no part.
        const auto symbol = msiModules(c.digits).toBitArray(3, c.quietModules);
        Common::BitArray row(symbol.Size() + 2 * 60);
        for (int x = 0; x < symbol.Size(); ++x)
            if (symbol.get(x))
                row.set(x + 60);
        // Dark clutter beyond the quiet zones.
        for (int x = 0; x < 60; x += 2) {
            row.set(x);
            row.set(row.Size() - 1 - x);
        }
        const auto result = reader.decodeRow(0, row, nullptr);
        ASSERT_EQ(result.has_value(), c.read);
        if (result) {
            EXPECT_EQ(*result->Text(), c.digits);
        }
    }
}
