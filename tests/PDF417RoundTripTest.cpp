// PDF417 writer -> reader round trips: every compaction, error-correction level and a range of
// column counts at matrix level, a table through rendered pixels and BarcodeReader, several symbols
// in one image, and a symbol printed upside down.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/WriterException.h"
#include "barvik/pdf417/PDF417EncodingOptions.h"
#include "barvik/pdf417/PDF417Reader.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"
#include "barvik/pdf417/PDF417Writer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace Barvik;
using namespace Barvik::PDF417;
using Barvik::PDF417::Internal::Compaction;
using Barvik::PDF417::Internal::Dimensions;

namespace {

// The matrix as a grey image with `border` white pixels around it.
BinaryBitmap bitmapOf(const Common::BitMatrix& matrix, int border = 0)
{
    // Each side gets `border` pixels, so a 100-wide matrix with border 30 becomes a 160-wide
    // image, and the matrix is copied in at offset (border, border).
    const int width = matrix.Width() + 2 * border;
    const int height = matrix.Height() + 2 * border;
    // Every pixel starts at 255, so the border and every unset module stay white; only set modules
    // are darkened to 0 below.
    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            if (matrix.get(x, y))
                greys[static_cast<size_t>(y + border) * static_cast<size_t>(width) + static_cast<size_t>(x + border)] = 0;
    // The grey buffer goes through a HybridBinarizer, so the reader works on a thresholded image
    // rather than on the matrix itself.
    return BinaryBitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, width, height)));
}

// Draws `length` characters from the alphabet each compaction handles: digits for NUMERIC, the 95
// printable ASCII codes 32..126 for TEXT, and a mix for BYTE and AUTO.
std::string randomText(std::mt19937& random, Compaction compaction, size_t length)
{
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        switch (compaction) {
        case Compaction::NUMERIC:
            text += static_cast<char>('0' + random() % 10);
            break;
        case Compaction::TEXT:
            text += static_cast<char>(32 + random() % 95);
            break;
        case Compaction::BYTE:
        case Compaction::AUTO: {
            // ASCII with runs of digits and a few Latin-1 letters.
            const unsigned kind = random() % 10;
            if (kind < 6)
                text += static_cast<char>(32 + random() % 95);
            else if (kind < 9)
                text += static_cast<char>('0' + random() % 10);
            else
                text += "\u00e9";
            break;
        }
        }
    }
    return text;
}

} // namespace

TEST(PDF417RoundTrip, EveryCompactionLevelAndColumnCountAtMatrixLevel)
{
    std::mt19937 random(929);
    PDF417Writer writer;
    PDF417Reader reader;
    int checked = 0;
    // 4 compactions times 9 levels times 5 column counts make 180 attempts; texts that do not fit
    // are skipped, and at least 121 attempts must decode.
    for (const Compaction compaction : {Compaction::AUTO, Compaction::TEXT, Compaction::BYTE, Compaction::NUMERIC}) {
        for (int level = 0; level <= 8; ++level) {
            for (const int columns : {1, 2, 5, 13, 30}) {
                // Levels 7 and 8 keep texts to 1..40 characters and the others to 1..160, because
                // error correction at high levels leaves less room for data.
                const size_t length = 1 + random() % (level >= 7 ? 40 : 160);
                const std::string text = randomText(random, compaction, length);
                EncodeHints hints{{EncodeHintType::PDF417_COMPACTION, compaction},
                                  {EncodeHintType::ERROR_CORRECTION, level},
                                  {EncodeHintType::PDF417_DIMENSIONS, Dimensions(columns, columns, 3, 90)},
                                  {EncodeHintType::MARGIN, 10},
                                  {EncodeHintType::PDF417_COMPACT, checked % 3 == 0}};
                std::optional<Common::BitMatrix> matrix;
                try {
                    matrix = writer.encode(text, BarcodeFormat::PDF_417, 0, 0, &hints);
                    // A layout taller than wide comes out turned unless the requested shape is tall too.
                    if (matrix->Width() != (17 * columns + 69) * 2 + 20)
                        matrix = writer.encode(text, BarcodeFormat::PDF_417, 0, 1, &hints);
                } catch (const WriterException&) {
                    continue; // does not fit this column count
                }
                BinaryBitmap bitmap = bitmapOf(*matrix);
                const std::optional<Result> result = reader.decode(bitmap);
                ASSERT_TRUE(result) << "level " << level << ", " << columns << " columns: " << text;
                EXPECT_EQ(*result->Text(), text);
                // The reader reports the error correction level as decimal text, so level 4 must
                // come back as "4".
                EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL),
                          std::to_string(level));
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 120);
}

TEST(PDF417RoundTrip, ThroughPixelsAndBarcodeReader)
{
    struct Case {
        std::string text;
        std::optional<std::string> characterSet;
        bool compact;
        int level;
    };
    // Cases with std::nullopt leave the character set to the writer; the Greek and CJK text names
    // UTF-8 explicitly, and the pound sign names ISO-8859-1.
    const std::vector<Case> cases{
        {"Hello, World!", std::nullopt, false, 2},
        {"https://example.org/pdf417?id=123456789012345&x=y", std::nullopt, false, 3},
        {"Gr\u00fc\u00dfe aus K\u00f6ln", std::nullopt, false, 2},
        {"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u65e5\u672c", "UTF-8", true, 4},
        {"Price: \u00a3 12.50", "ISO-8859-1", false, 1},
        {std::string(300, '7'), std::nullopt, false, 5},
        {"Line 1\nLine 2\r\n\tTabbed", std::nullopt, true, 0},
    };
    for (const Case& c : cases) {
        BarcodeWriter writer;
        writer.setFormat(BarcodeFormat::PDF_417);
        auto options = std::make_shared<PDF417EncodingOptions>();
        options->setCharacterSet(c.characterSet);
        options->setCompact(c.compact);
        // The integer level 0..8 is cast straight to the enum, so these cases depend on its values
        // matching the levels.
        options->setErrorCorrection(static_cast<Internal::PDF417ErrorCorrectionLevel>(c.level));
        options->setMargin(20);
        writer.setOptions(options);
        const Rendering::PixelData pixels = writer.Write(c.text);

        BarcodeReader reader;
        reader.setPossibleFormats(BarcodeFormatList{BarcodeFormat::PDF_417});
        // The rendered pixels are read back as 32-bit BGRA, the layout this test takes
        // Rendering::PixelData to have.
        const std::optional<Result> result =
            reader.Decode(pixels.Pixel(), pixels.Width(), pixels.Height(), BitmapFormat::BGRA32);
        ASSERT_TRUE(result) << c.text;
        EXPECT_EQ(*result->Text(), c.text);
        EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::PDF_417);
    }
}

TEST(PDF417RoundTrip, SeveralSymbolsAndUpsideDown)
{
    PDF417Writer writer;
    const EncodeHints hints{{EncodeHintType::MARGIN, 0}};
    const Common::BitMatrix left = writer.encode("Left symbol", BarcodeFormat::PDF_417, 0, 0, &hints);
    const Common::BitMatrix right = writer.encode("Right symbol, a little longer", BarcodeFormat::PDF_417, 0, 0, &hints);
    const Common::BitMatrix below = writer.encode("Below", BarcodeFormat::PDF_417, 0, 0, &hints);
    const int gap = 40;
    // Three gaps across (before, between and after the upper pair) and three down (above the pair,
    // between the pair and the lower symbol, and below it).
    Common::BitMatrix canvas(left.Width() + right.Width() + 3 * gap,
                             std::max(left.Height(), right.Height()) + below.Height() + 3 * gap);
    // Only set bits are copied, so pasting ORs each symbol onto the blank canvas, and the
    // placements above keep the symbols from overlapping.
    const auto paste = [&canvas](const Common::BitMatrix& symbol, int left, int top) {
        for (int y = 0; y < symbol.Height(); ++y)
            for (int x = 0; x < symbol.Width(); ++x)
                if (symbol.get(x, y))
                    canvas.set(left + x, top + y);
    };
    paste(left, gap, gap);
    paste(right, 2 * gap + left.Width(), gap);
    paste(below, gap, 2 * gap + std::max(left.Height(), right.Height()));

    PDF417Reader reader;
    BinaryBitmap bitmap = bitmapOf(canvas);
    const auto results = reader.decodeMultiple(bitmap);
    ASSERT_TRUE(results);
    // The checks below also require decodeMultiple to return the symbols in the order left, right,
    // below.
    ASSERT_EQ(results->size(), 3u);
    EXPECT_EQ(*(*results)[0].Text(), "Left symbol");
    EXPECT_EQ(*(*results)[1].Text(), "Right symbol, a little longer");
    EXPECT_EQ(*(*results)[2].Text(), "Below");
    for (const Result& result : *results) {
        ASSERT_EQ(result.resultPoints().size(), 8u);
        const auto metadata =
            result.metadataValue<std::shared_ptr<const PDF417ResultMetadata>>(ResultMetadataType::PDF417_EXTRA_METADATA);
        ASSERT_TRUE(metadata && *metadata);
        // These symbols are written with only a margin hint, and each must still report metadata
        // with IsLastSegment false.
        EXPECT_FALSE((*metadata)->IsLastSegment());
    }

    // Upside down: found in the turned copy; points are in its coordinates.
    Common::BitMatrix upsideDown = left;
    upsideDown.rotate180();
    // With margin 0 and a 30-pixel border on all sides, the start pattern begins at x = 30 in the
    // turned copy, which is what resultPoints()[0] must report.
    BinaryBitmap turned = bitmapOf(upsideDown, 30);
    const auto result = reader.decode(turned);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "Left symbol");
    ASSERT_TRUE(result->resultPoints()[0]);
    EXPECT_EQ(result->resultPoints()[0]->X(), 30.0f);

    // Nothing to find: no result, no array.
    BinaryBitmap empty = bitmapOf(Common::BitMatrix(200, 100));
    EXPECT_FALSE(reader.decode(empty));
    // An image with nothing to find gives an empty optional from both calls, not an empty list.
    EXPECT_FALSE(reader.decodeMultiple(empty));
}
