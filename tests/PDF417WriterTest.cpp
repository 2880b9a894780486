// PDF417 high-level encoding, symbol layout and the writer's checks.

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/pdf417/PDF417Writer.h"
#include "barvik/pdf417/encoder/PDF417.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"
#include "barvik/pdf417/encoder/PDF417HighLevelEncoder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Barvik;
using namespace Barvik::PDF417;
using namespace Barvik::PDF417::Internal;

namespace {

std::vector<int> encodeAuto(std::string_view text, std::string_view encoding = "CP437")
{
    return PDF417HighLevelEncoder::encodeHighLevel(text, Compaction::AUTO, encoding, false);
}

template <typename Exception, typename F>
std::string messageOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Rows of the layout as the hexadecimal digits zint's --dump prints (modules MSB first, the last
// partial byte as one nibble).
std::vector<std::string> hexRows(const BarcodeMatrix& matrix)
{
    std::vector<std::string> rows;
    std::vector<std::vector<uint8_t>> modules = matrix.getMatrix();
    for (auto row = modules.rbegin(); row != modules.rend(); ++row) {
        std::string hex;
        for (size_t i = 0; i < row->size(); i += 8) {
            const size_t bits = std::min<size_t>(8, row->size() - i);
            const size_t digits = (bits + 3) / 4;
            unsigned value = 0;
            for (size_t b = 0; b < digits * 4; ++b)
                value = (value << 1) | (i + b < row->size() ? (*row)[i + b] : 0);
            static constexpr char DIGITS[] = "0123456789ABCDEF";
            if (!hex.empty())
                hex += ' ';
            for (size_t d = digits; d-- > 0;)
                hex += DIGITS[(value >> (4 * d)) & 0xF];
        }
        rows.push_back(hex);
    }
    return rows;
}

} // namespace

TEST(PDF417HighLevelEncoder, ChoosesCompactions)
{
    struct Case {
        std::string text;
        std::vector<int> codewords;
    };
    const std::vector<Case> cases{
        {"ABC", {1, 89}},                                   // text, last value filled with 29
        {"1234567890123", {902, 17, 110, 836, 811, 223}},   // 13 digits: numeric
        {"123456789012", {28 * 30 + 1, 2 * 30 + 3, 4 * 30 + 5, 6 * 30 + 7, 8 * 30 + 9, 0 * 30 + 1, 2 * 30 + 29}}, // 12 stay text
        {"ABCDE\x01" "FGHIJ", {1, 2 * 30 + 3, 4 * 30 + 29, 913, 1, 5 * 30 + 6, 7 * 30 + 8, 9 * 30 + 29}}, // one byte: shift
        {"\x01\x02\x03\x04\x05\x06", {924, 0, 1, 2, 3, 4}},
        {"\x01\x02\x03\x04\x05\x06\x07", {901, 0, 1, 2, 3, 4, 7}},
    };
    for (const Case& c : cases) {
        std::vector<int> codewords = encodeAuto(c.text);
        if (c.text.size() >= 6 && c.text[0] == '\x01') {
            // Six bytes 01..06 are the 48-bit number 0x010203040506 in base 900.
            uint64_t value = 0x010203040506;
            std::vector<int> group(5);
            for (int i = 4; i >= 0; --i) {
                group[static_cast<size_t>(i)] = static_cast<int>(value % 900);
                value /= 900;
            }
            std::vector<int> expected{c.codewords[0]};
            expected.insert(expected.end(), group.begin(), group.end());
            expected.insert(expected.end(), c.codewords.begin() + 6, c.codewords.end());
            EXPECT_EQ(codewords, expected) << c.text.size() << " bytes";
        } else {
            EXPECT_EQ(codewords, c.codewords) << c.text;
        }
    }
}

TEST(PDF417HighLevelEncoder, CharacterSetsAndForcedModes)
{
    // A character set other than the default is announced; so is the default code page as soon as
    // it carries a byte beyond ASCII (readers take bytes without a designator as ISO-8859-1).
    EXPECT_EQ(encodeAuto("\u00e9", "UTF-8"), (std::vector<int>{927, 26, 901, 0xC3, 0xA9}));
    EXPECT_EQ(encodeAuto("\u00e9"), (std::vector<int>{927, 2, 913, 0x82}));
    EXPECT_EQ(PDF417HighLevelEncoder::encodeHighLevel("\u00e9", Compaction::AUTO, "ISO-8859-1", true),
              (std::vector<int>{913, 0xE9}));

    EXPECT_EQ(messageOf<WriterException>([] { encodeAuto("x\u20ac\u20ac", "ISO-8859-1"); }),
              "Non-encodable character detected: \u20ac (Unicode: 8364)");
    // A character beyond the BMP is one character, not a drifting byte index.
    EXPECT_EQ(messageOf<WriterException>([] { encodeAuto("ab\U0001F600cd"); }),
              "Non-encodable character detected: \U0001F600 (Unicode: 128512)");
    EXPECT_EQ(messageOf<WriterException>(
                  [] { PDF417HighLevelEncoder::encodeHighLevel("12a", Compaction::NUMERIC, "CP437", false); }),
              "Non-encodable character detected: a (Unicode: 97)");
    EXPECT_EQ(messageOf<WriterException>(
                  [] { PDF417HighLevelEncoder::encodeHighLevel("a\x01", Compaction::TEXT, "CP437", false); }),
              std::string("Non-encodable character detected: \x01 (Unicode: 1)"));
    EXPECT_EQ(PDF417HighLevelEncoder::encodeHighLevel("ABCDEF", Compaction::BYTE, "CP437", false).front(), 924);
    EXPECT_EQ(PDF417HighLevelEncoder::encodeHighLevel("0123", Compaction::NUMERIC, "CP437", false),
              (std::vector<int>{902, 11, 223}));
}

TEST(PDF417Layout, MatchesAnIndependentEncoderCodewordForCodeword)
{
    // zint -b PDF417 --dump -d "ABC" --cols=2 --secure=2
    PDF417::Internal::PDF417 symbol;
    symbol.setDimensions(2, 2, 30, 3);
    symbol.generateBarcodeLogic("ABC", 2);
    EXPECT_EQ(hexRows(*symbol.getBarcodeMatrix()), (std::vector<std::string>{
                                                       "FF 54 7A BC 3D 4F 1E AF 0F 57 87 F4 52",
                                                       "FF 54 7A 84 3A 60 57 EB 0F D5 C7 F4 52",
                                                       "FF 54 75 7E 2C 1B D0 C2 EA 87 87 F4 52",
                                                       "FF 54 57 9E 26 FB D9 E7 4A F3 C7 F4 52",
                                                       "FF 54 6B 82 39 B8 5B 7C CE B9 87 F4 52",
                                                       "FF 54 7A F4 37 2E 17 86 CF 5F 67 F4 52",
                                                   }));
}

TEST(PDF417Layout, DimensionsAndLevels)
{
    PDF417::Internal::PDF417 symbol;
    for (const auto& [maxCols, minCols, maxRows, minRows] :
         std::vector<std::array<int, 4>>{{2, 0, 30, 3}, {31, 2, 30, 3}, {30, 2, 91, 3}, {30, 2, 30, 2}, {2, 3, 30, 3}, {30, 2, 5, 6}})
        EXPECT_THROW(symbol.setDimensions(maxCols, minCols, maxRows, minRows), ArgumentException)
            << minCols << ".." << maxCols << " x " << minRows << ".." << maxRows;

    // Level 0 with one message codeword still makes 3 rows, which a reader accepts.
    symbol.generateBarcodeLogic("A", 0);
    EXPECT_EQ(symbol.getBarcodeMatrix()->Height(), 3);

    EXPECT_EQ(messageOf<ArgumentException>([&] { symbol.generateBarcodeLogic("A", 9); }),
              "Error correction level must be between 0 and 8!");
    EXPECT_EQ(messageOf<WriterException>([&] { symbol.generateBarcodeLogic(std::string(2000, 'x'), 2); }),
              "Unable to fit message in columns");
    // Never more than 928 codewords, which readers could not locate errors in: a message that
    // needs more does not fit, whatever the limits.
    symbol.setDimensions(30, 1, 90, 3);
    EXPECT_EQ(messageOf<WriterException>([&] { symbol.generateBarcodeLogic(std::string(1900, 'x'), 2); }),
              "Unable to fit message in columns");
    symbol.generateBarcodeLogic(std::string(1500, 'x'), 1);
    const std::vector<std::vector<uint8_t>> modules = symbol.getBarcodeMatrix()->getMatrix();
    const auto columns = static_cast<int>((modules[0].size() - 69) / 17);
    EXPECT_LE(columns * static_cast<int>(modules.size()), 928);

    EXPECT_EQ(PDF417ErrorCorrection::getErrorCorrectionCodewordCount(8), 512);
    EXPECT_EQ(PDF417ErrorCorrection::getRecommendedMinimumErrorCorrectionLevel(41), 3);
    EXPECT_THROW(PDF417ErrorCorrection::getRecommendedMinimumErrorCorrectionLevel(0), ArgumentException);
}

TEST(PDF417Writer, ShapeMarginAndChecks)
{
    PDF417Writer writer;
    EXPECT_EQ(messageOf<ArgumentException>([&] { writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, nullptr); }),
              "Can only encode PDF_417, but got QR_CODE");
    EXPECT_EQ(messageOf<ArgumentException>([&] { writer.encode("", BarcodeFormat::PDF_417, 0, 0, nullptr); }),
              "Found empty contents");
    // Overlong forms (here U+001A and '/'), surrogates and values past U+10FFFF are not text.
    for (const std::string invalid : {"\xC0\x9A", "a\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"})
        EXPECT_EQ(messageOf<ArgumentException>([&] { writer.encode(invalid, BarcodeFormat::PDF_417, 0, 0, nullptr); }),
                  "Contents are not valid UTF-8");
    EncodeHints utf8;
    utf8[EncodeHintType::CHARACTER_SET] = "UTF-8";
    EXPECT_NO_THROW(writer.encode("\xC2\x80\xF4\x8F\xBF\xBF", BarcodeFormat::PDF_417, 0, 0, &utf8));

    // 0 x 0: unscaled layout, modules 2 x 8 pixels, default quiet zone of 30 pixels.
    const Common::BitMatrix plain = writer.encode("ABC", BarcodeFormat::PDF_417, 0, 0, nullptr);
    const EncodeHints noMargin{{EncodeHintType::MARGIN, -5}};
    const Common::BitMatrix tight = writer.encode("ABC", BarcodeFormat::PDF_417, 0, 0, &noMargin);
    EXPECT_EQ(plain.Width(), tight.Width() + 60);
    EXPECT_EQ(plain.Height(), tight.Height() + 60);
    EXPECT_TRUE(tight.get(0, 0)) << "the start pattern's first bar touches the corner";

    // A requested height greater than the width turns the symbol.
    const Common::BitMatrix turned = writer.encode("ABC", BarcodeFormat::PDF_417, 100, 400, &noMargin);
    EXPECT_GT(turned.Height(), turned.Width());

    // Compact: each row ends with a one-module bar, then white up to the full row length.
    const EncodeHints compact{{EncodeHintType::PDF417_COMPACT, true}, {EncodeHintType::MARGIN, 0}};
    const Common::BitMatrix compactMatrix = writer.encode("ABC", BarcodeFormat::PDF_417, 0, 0, &compact);
    const int moduleCount = compactMatrix.Width() / 2;
    const int lastBar = (17 + 17 + 17 * 2) * 2; // start, left indicator, data columns
    EXPECT_TRUE(compactMatrix.get(lastBar, 0));
    EXPECT_TRUE(compactMatrix.get(lastBar + 1, 0));
    for (int x = lastBar + 2; x < moduleCount * 2; ++x)
        EXPECT_FALSE(compactMatrix.get(x, 0)) << x;

    const EncodeHints badDimensions{{EncodeHintType::PDF417_DIMENSIONS, Dimensions(0, 30, 3, 30)}};
    EXPECT_THROW(writer.encode("ABC", BarcodeFormat::PDF_417, 0, 0, &badDimensions), ArgumentException);
}
