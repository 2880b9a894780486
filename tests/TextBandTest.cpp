// The human-readable line under one-dimensional symbols: the built-in font, the characters shown
// and where they go.

#include "barvik/common/BitmapFont.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/oned/Code39Writer.h"
#include "barvik/oned/UPCEANWriter.h"
#include "barvik/rendering/TextBand.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Barvik;
using namespace Barvik::Rendering;
namespace Font = Barvik::Common::BitmapFont;

TEST(BitmapFontTest, EveryPrintableCharacterHasItsOwnGlyph)
{
    std::map<Font::Glyph, char32_t> seen;
    for (char32_t c = U'!'; c <= U'~'; ++c) {
        const Font::Glyph& glyph = Font::glyph(c);
        EXPECT_TRUE(std::ranges::any_of(glyph, [](uint8_t row) { return row != 0; })) << static_cast<char>(c);
        // Only the five dots of a row are ink.
        EXPECT_TRUE(std::ranges::all_of(glyph, [](uint8_t row) { return row < (1 << Font::GLYPH_WIDTH); }));
        const auto [at, inserted] = seen.emplace(glyph, c);
        EXPECT_TRUE(inserted) << static_cast<char>(c) << " looks like " << static_cast<char>(at->second);
    }
    EXPECT_TRUE(std::ranges::all_of(Font::glyph(U' '), [](uint8_t row) { return row == 0; }));
    // Descenders reach below the baseline; capitals do not.
    EXPECT_NE(Font::glyph(U'g')[Font::CAP_HEIGHT], 0);
    EXPECT_EQ(Font::glyph(U'G')[Font::CAP_HEIGHT], 0);
    // Characters without a glyph share one box, distinct from every printable glyph.
    EXPECT_EQ(Font::glyph(U'é'), Font::glyph(0x1F600));
    EXPECT_EQ(seen.count(Font::glyph(U'é')), 0u);
    EXPECT_EQ(Font::glyph(U'\n'), Font::glyph(U'é'));

    EXPECT_EQ(Font::textWidth(0, 3), 0);
    EXPECT_EQ(Font::textWidth(1, 1), Font::GLYPH_WIDTH);
    EXPECT_EQ(Font::textWidth(3, 2), 2 * (3 * Font::ADVANCE - 1));
}

TEST(BitmapFontTest, DrawsRunsOfInkAtTheScale)
{
    // 'L' at scale 2: six rows of the upright, then the foot as one run five dots long.
    std::vector<std::array<int, 4>> runs;
    Font::drawText(U"L", 10, 20, 2, [&](int x, int y, int w, int h) { runs.push_back({x, y, w, h}); });
    ASSERT_EQ(runs.size(), 7u);
    EXPECT_EQ(runs.front(), (std::array{10, 20, 2, 2}));
    EXPECT_EQ(runs.back(), (std::array{10, 32, 10, 2}));
    // The next character starts one advance further.
    runs.clear();
    Font::drawText(U"!!", 0, 0, 1, [&](int x, int, int, int) { runs.push_back({x, 0, 0, 0}); });
    EXPECT_EQ(runs.back()[0], Font::ADVANCE + 2);
}

TEST(TextBandTest, ShowsTheCharactersTheSymbolHolds)
{
    struct Case {
        BarcodeFormat format;
        std::string content;
        std::u32string shown;
    };
    const Case cases[] = {
        {BarcodeFormat::EAN_13, "590123412345", U"5901234123457"}, // the writer's check digit
        {BarcodeFormat::EAN_13, "5901234123457", U"5901234123457"},
        {BarcodeFormat::UPC_A, "03600029145", U"036000291452"},
        {BarcodeFormat::EAN_8, "9638507", U"96385074"},
        {BarcodeFormat::EAN_13, "12a", U"12a"},                   // not digits: shown as given
        {BarcodeFormat::CODE_128, "\u00F101034531200000111", U"01034531200000111"}, // FNC1 escape
        {BarcodeFormat::CODE_128, "A\tB\u00E9", U"AB\u00E9"},      // controls dropped, é kept
        {BarcodeFormat::CODE_39, "\u00F1", U"\u00F1"},             // an escape only in Code 128
        {BarcodeFormat::CODABAR, "A123B", U"A123B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(humanReadableText(c.format, c.content), c.shown);
    }
    EXPECT_TRUE(carriesText(BarcodeFormat::PLESSEY));
    EXPECT_FALSE(carriesText(BarcodeFormat::QR_CODE));
    EXPECT_FALSE(carriesText(BarcodeFormat::CODE_93));
}

namespace {

Common::BitMatrix written(OneD::OneDimensionalCodeWriter& writer, BarcodeFormat format, const std::string& contents,
                          int width, int height, int margin)
{
    EncodeHints hints;
    hints[EncodeHintType::MARGIN] = margin;
    return writer.encode(contents, format, width, height, &hints);
}

std::vector<std::u32string> texts(const TextBand& band)
{
    std::vector<std::u32string> result;
    for (const TextBandPart& part : band.parts)
        result.push_back(part.text);
    return result;
}

} // namespace

// EAN-13 at 3 pixels per module with 10 modules of quiet zone on each side: the symbol spans
// columns 30 to 315, its start guard is modules 0-2, the centre guard 45-49, the end guard 92-94.
TEST(TextBandTest, RetailDigitsSitBetweenTheGuards)
{
    OneD::EAN13Writer ean13;
    const Common::BitMatrix matrix = written(ean13, BarcodeFormat::EAN_13, "590123412345", 115 * 3, 120, 20);
    ASSERT_EQ(matrix.Width(), 115 * 3);
    const TextBand band = layoutTextBand(matrix, 1, BarcodeFormat::EAN_13, "590123412345");
    ASSERT_EQ(texts(band), (std::vector<std::u32string>{U"5", U"901234", U"123457"}));
    EXPECT_EQ(band.glyphScale, 3); // a font dot per module
    EXPECT_EQ(band.height, (Font::GLYPH_HEIGHT + 2) * 3);
    const int start = 30;
    const int module = 3;
    const auto width = [&](const TextBandPart& part) {
        return Font::textWidth(static_cast<int>(part.text.size()), band.glyphScale);
    };
    EXPECT_LE(band.parts[0].left + width(band.parts[0]), start); // in the quiet zone
    EXPECT_GE(band.parts[1].left, start + 3 * module);
    EXPECT_LE(band.parts[1].left + width(band.parts[1]), start + 45 * module);
    EXPECT_GE(band.parts[2].left, start + 50 * module);
    EXPECT_LE(band.parts[2].left + width(band.parts[2]), start + 92 * module);
    // The guards' six bars, each a module wide, reach into the band.
    EXPECT_EQ(band.longBars, (std::vector<std::pair<int, int>>{
                                 {30, 33}, {36, 39}, {30 + 46 * 3, 30 + 47 * 3}, {30 + 48 * 3, 30 + 49 * 3},
                                 {30 + 92 * 3, 30 + 93 * 3}, {30 + 94 * 3, 30 + 95 * 3}}));

    // With the three-module default quiet zone the first digit has no room outside: one centred
    // line in groups.
    const Common::BitMatrix narrow = written(ean13, BarcodeFormat::EAN_13, "590123412345", 0, 120, 3);
    const TextBand centred = layoutTextBand(narrow, 3, BarcodeFormat::EAN_13, "590123412345");
    EXPECT_EQ(texts(centred), (std::vector<std::u32string>{U"5 901234 123457"}));
    EXPECT_TRUE(centred.longBars.empty());

    // UPC-A puts both outer digits outside; EAN-8 has none.
    OneD::UPCAWriter upca;
    EncodeHints hints;
    hints[EncodeHintType::MARGIN] = 20;
    const Common::BitMatrix upcaMatrix = upca.encode("03600029145", BarcodeFormat::UPC_A, 0, 120, &hints);
    EXPECT_EQ(texts(layoutTextBand(upcaMatrix, 2, BarcodeFormat::UPC_A, "03600029145")),
              (std::vector<std::u32string>{U"0", U"36000", U"29145", U"2"}));
    OneD::EAN8Writer ean8;
    const Common::BitMatrix ean8Matrix = written(ean8, BarcodeFormat::EAN_8, "9638507", 0, 120, 3);
    EXPECT_EQ(texts(layoutTextBand(ean8Matrix, 2, BarcodeFormat::EAN_8, "9638507")),
              (std::vector<std::u32string>{U"9638", U"5074"}));
}

TEST(TextBandTest, OtherLinesAreCentredAndShrinkToFit)
{
    OneD::Code39Writer code39;
    struct Case {
        const char* name;
        int width, height;
        std::string contents;
        int glyphScale;
    };
    const int modules = written(code39, BarcodeFormat::CODE_39, "ABC", 0, 1, 10).Width();
    const Case cases[] = {
        {"a dot per module", modules * 4, 200, "ABC", 4},
        {"limited by the height", modules * 4, 44, "ABC", 2}, // half of 44 rows holds 2 x 11
        {"one row", modules * 4, 1, "ABC", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Common::BitMatrix matrix = written(code39, BarcodeFormat::CODE_39, c.contents, c.width, c.height, 10);
        const TextBand band = layoutTextBand(matrix, 1, BarcodeFormat::CODE_39, c.contents);
        ASSERT_EQ(band.parts.size(), 1u);
        EXPECT_EQ(band.glyphScale, c.glyphScale);
        const int textWidth = Font::textWidth(static_cast<int>(c.contents.size()), band.glyphScale);
        EXPECT_LE(std::abs(2 * band.parts[0].left + textWidth - matrix.Width()), 1) << "centred";
    }
    // Bars of 4 pixels in a 40-pixel row: "AB" (11 dots) fits at 3 pixels per dot; a line too
    // long at 1 stays centred and runs over both sides.
    Common::BitMatrix stripes(40, 100);
    for (int x = 0; x < 40; x += 8)
        stripes.setRegion(x, 0, 4, 100);
    EXPECT_EQ(layoutTextBand(stripes, 1, BarcodeFormat::CODE_128, "AB").glyphScale, 3);
    const TextBand overlong = layoutTextBand(stripes, 1, BarcodeFormat::CODE_128, "ABCDEFGH");
    EXPECT_EQ(overlong.glyphScale, 1);
    EXPECT_EQ(overlong.parts[0].text, U"ABCDEFG"); // what could show of it at all
    EXPECT_EQ(overlong.parts[0].left, (40 - Font::textWidth(7, 1)) / 2);
    EXPECT_EQ(layoutTextBand(stripes, 1, BarcodeFormat::CODE_128, std::string(1 << 20, 'x')).parts[0].text.size(), 7u);

    // Nothing to show: no line.
    const Common::BitMatrix matrix = written(code39, BarcodeFormat::CODE_39, "A", 0, 50, 10);
    EXPECT_EQ(layoutTextBand(matrix, 1, BarcodeFormat::CODE_128, "\u00F1").glyphScale, 0);
}
