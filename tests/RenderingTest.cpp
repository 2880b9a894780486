// The pixel renderer: scaling, the text band below 1D symbols, byte order and size limits.

#include "barvik/common/BitMatrix.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/core/Exceptions.h"
#include "barvik/rendering/BitmapConversion.h"
#include "barvik/rendering/PixelData.h"
#include "barvik/rendering/PixelDataRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace Barvik;
using namespace Barvik::Rendering;

namespace {

// Bars: every other column dark, on every row.
Common::BitMatrix bars(int width, int height)
{
    // Columns 0, 2, 4 and so on are dark, so a 60-wide matrix has 30 dark columns and column 0 is
    // always dark.
    Common::BitMatrix matrix(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; x += 2)
            matrix.set(x, y);
    return matrix;
}

Color pixelAt(const PixelData& data, int x, int y)
{
    // The buffer is row-major with 4 bytes per pixel, so pixel (3, 1) in a 60-wide image starts at
    // byte (1 * 60 + 3) * 4 = 252; the size_t casts keep the product from overflowing int.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(data.Width()) + static_cast<size_t>(x)) * 4;
    const auto& p = data.Pixel();
    // Bytes are stored blue, green, red, alpha, so they are read back to front into FromArgb,
    // which takes alpha first.
    return Color::FromArgb(p[i + 3], p[i + 2], p[i + 1], p[i]);
}

bool rowIsBackground(const PixelData& data, int y, Color background = Color::White())
{
    for (int x = 0; x < data.Width(); ++x)
        if (pixelAt(data, x, y) != background)
            return false;
    return true;
}

// The row shows the matrix row of bars(): every other module dark, scaled, background beyond.
bool rowShowsBars(const PixelData& data, int y, int matrixWidth, int scale)
{
    for (int x = 0; x < data.Width(); ++x) {
        // With scale 2, x = 5 falls in module 2, which is even and so dark; any x at or beyond
        // matrixWidth * scale is padding and must be background.
        const bool dark = x < matrixWidth * scale && (x / scale) % 2 == 0;
        if (pixelAt(data, x, y) != (dark ? Color::Black() : Color::White()))
            return false;
    }
    return true;
}

// Counts pixels of the ink colour in the half-open row range [fromRow, toRow).
int inkPixels(const PixelData& data, int fromRow, int toRow, Color ink = Color::Black())
{
    int count = 0;
    for (int y = fromRow; y < toRow; ++y)
        for (int x = 0; x < data.Width(); ++x)
            count += pixelAt(data, x, y) == ink;
    return count;
}

// Every pixel is one of the two colours: nothing was left unwritten.
void expectOnlyColours(const PixelData& data, Color foreground, Color background)
{
    for (int y = 0; y < data.Heigth(); ++y)
        for (int x = 0; x < data.Width(); ++x) {
            const Color c = pixelAt(data, x, y);
            // An ASSERT in a void helper returns from the helper, so the first stray pixel ends
            // the scan instead of reporting every one.
            ASSERT_TRUE(c == foreground || c == background) << "pixel " << x << "," << y;
        }
}

// Only width and height are set; every other option keeps its default.
EncodingOptions sized(int width, int height)
{
    EncodingOptions options;
    options.setWidth(width);
    options.setHeight(height);
    return options;
}

} // namespace

TEST(PixelDataRendererTest, TextBandBelowOneDimensionalSymbols)
{
    // With no options the output keeps the matrix size, so the scale is 1 and a band row is one
    // pixel row.
    const Common::BitMatrix matrix = bars(60, 100);
    EncodingOptions pure;
    pure.setPureBarcode(true);
    struct Case {
        const char* name;
        BarcodeFormat format;
        std::string content;
        const IEncodingOptions* options;
        // barRows is how many top rows still show bars: 84 leaves a 16-row band, and 100 means no
        // band.
        int barRows;
    };
    const Case cases[] = {
        {"Code 128 with text", BarcodeFormat::CODE_128, "ABC", nullptr, 84},
        {"pure barcode", BarcodeFormat::CODE_128, "ABC", &pure, 100},
        {"no content", BarcodeFormat::CODE_128, "", nullptr, 100},
        {"2D symbols have no band", BarcodeFormat::QR_CODE, "ABC", nullptr, 100},
        {"EAN-13", BarcodeFormat::EAN_13, "123", nullptr, 84},
        {"Plessey", BarcodeFormat::PLESSEY, "123", nullptr, 84},
        {"Code 93 is not in the list", BarcodeFormat::CODE_93, "123", nullptr, 100},
    };
    const PixelDataRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelData data = renderer.Render(matrix, c.format, c.content, c.options);
        ASSERT_EQ(data.Width(), 60);
        ASSERT_EQ(data.Heigth(), 100);
        // Row barRows - 1 is the last bar row, for example row 83 when the band starts at 84.
        EXPECT_TRUE(rowShowsBars(data, c.barRows - 1, 60, 1));
        if (c.barRows < 100) {
            // The first band row is the band's blank top edge.
            EXPECT_TRUE(rowIsBackground(data, c.barRows));
            // The line of text is drawn in the band, which keeps a blank row at either edge.
            EXPECT_GT(inkPixels(data, c.barRows, 100), 0);
        }
        // Row 99 is all background exactly when a band is present, because the band keeps a blank
        // bottom row and a bar row is never all background.
        EXPECT_TRUE(rowIsBackground(data, 99) == (c.barRows < 100));
    }
}

// The line changes nothing above the band: every bar row equals the one drawn without text.
TEST(PixelDataRendererTest, TextLeavesTheBarsAlone)
{
    // A 120x90 matrix in 240x180 gives scale 2 on both axes, so the band spans 2 *
    // TEXT_BAND_HEIGHT rows.
    const Common::BitMatrix matrix = bars(120, 90);
    EncodingOptions pure = sized(240, 180);
    pure.setPureBarcode(true);
    const EncodingOptions options = sized(240, 180);
    const PixelDataRenderer renderer;
    const PixelData withText = renderer.Render(matrix, BarcodeFormat::CODE_39, "BARS", &options);
    const PixelData without = renderer.Render(matrix, BarcodeFormat::CODE_39, "BARS", &pure);
    // Bytes of the rows above the band; with a 16-row band that is (180 - 32) * 240 * 4 = 142080.
    const size_t barBytes = (180 - 2 * PixelDataRenderer::TEXT_BAND_HEIGHT) * 240 * 4;
    ASSERT_EQ(withText.Pixel().size(), without.Pixel().size());
    // The pure-barcode render is the reference, and only the prefix above the band is compared.
    EXPECT_TRUE(std::equal(withText.Pixel().begin(), withText.Pixel().begin() + barBytes, without.Pixel().begin()));
    EXPECT_GT(inkPixels(withText, 180 - 2 * PixelDataRenderer::TEXT_BAND_HEIGHT, 180), 0);

    // In the renderer's colours.
    PixelDataRenderer coloured;
    // Opaque blue; text ink must use this foreground, and the full scan below allows no third
    // colour anywhere.
    coloured.setForeground(Color::FromArgb(255, 0, 0, 200));
    const PixelData blue = coloured.Render(matrix, BarcodeFormat::CODE_39, "BARS", &options);
    EXPECT_GT(inkPixels(blue, 180 - 2 * PixelDataRenderer::TEXT_BAND_HEIGHT, 180, coloured.Foreground()), 0);
    expectOnlyColours(blue, coloured.Foreground(), Color::White());
}

TEST(PixelDataRendererTest, ScalesByWholeMultiples)
{
    // 100 / 21 rounds down to scale 4, so the dark symbol covers pixels 0..83 and rows and columns
    // 84..99 are padding.
    Common::BitMatrix matrix(21, 21);
    matrix.setRegion(0, 0, 21, 21);
    const PixelDataRenderer renderer;
    const EncodingOptions options = sized(100, 100);
    const PixelData data = renderer.Render(matrix, BarcodeFormat::QR_CODE, "x", &options);
    ASSERT_EQ(data.Width(), 100);
    ASSERT_EQ(data.Heigth(), 100);
    EXPECT_EQ(pixelAt(data, 83, 83), Color::Black());
    EXPECT_EQ(pixelAt(data, 84, 0), Color::White());
    EXPECT_EQ(pixelAt(data, 0, 84), Color::White());
    for (int y = 84; y < 100; ++y)
        EXPECT_TRUE(rowIsBackground(data, y));

    // Options smaller than the matrix never shrink it.
    const EncodingOptions small = sized(10, 5);
    // A 10x5 request is below the 21x21 matrix, so the scale stays 1 and, with every module dark,
    // every pixel is black.
    const PixelData unscaled = renderer.Render(matrix, BarcodeFormat::QR_CODE, "x", &small);
    EXPECT_EQ(unscaled.Width(), 21);
    EXPECT_EQ(unscaled.Heigth(), 21);
    expectOnlyColours(unscaled, Color::Black(), Color::Black());
}

TEST(PixelDataRendererTest, ByteOrderIsBlueGreenRedAlpha)
{
    Common::BitMatrix matrix(2, 1);
    matrix.set(0, 0);
    PixelDataRenderer renderer;
    // Render without options; module (0, 0) is dark and (1, 0) light, giving black then white in
    // blue-green-red-alpha order.
    EXPECT_EQ(renderer.Render(matrix, BarcodeFormat::QR_CODE, "").Pixel(),
              (std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255}));

    // The 0x80 alpha comes through unchanged, so colours are not forced opaque.
    renderer.setForeground(Color::FromArgb(0x80, 0x11, 0x22, 0x33));
    renderer.setBackground(Color::FromArgb(0xFF, 0xAA, 0xBB, 0xCC));
    EXPECT_EQ(renderer.Render(matrix, BarcodeFormat::QR_CODE, "").Pixel(),
              (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x80, 0xCC, 0xBB, 0xAA, 0xFF}));

    EXPECT_FALSE(renderer.FontFamily());
    EXPECT_FLOAT_EQ(renderer.FontSize(), 10.0f);
}

// A matrix lower than the text band (a one-row 1D symbol sized only by a width) and a band at a
// scale above 1 both used to write outside the rows or leave rows unwritten.
TEST(PixelDataRendererTest, TextBandStaysInsideAndEveryPixelIsWritten)
{
    struct Case {
        const char* name;
        int matrixWidth, matrixHeight;
        int width, height;
        int expectedWidth, expectedHeight;
        int barRows; // output rows that show bars
    };
    const Case cases[] = {
        {"one row, width only", 50, 1, 100, 0, 100, 1, 0},
        {"ten rows", 50, 10, 100, 40, 100, 40, 0},
        {"band at scale 2", 20, 30, 40, 60, 40, 60, 28},
        {"band at scale 3 with padding", 20, 30, 65, 95, 65, 95, 42},
        {"exactly the band height", 20, 16, 0, 0, 20, 16, 0},
    };
    const PixelDataRenderer renderer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodingOptions options = sized(c.width, c.height);
        const PixelData data = renderer.Render(bars(c.matrixWidth, c.matrixHeight), BarcodeFormat::CODE_128, "12", &options);
        ASSERT_EQ(data.Width(), c.expectedWidth);
        ASSERT_EQ(data.Heigth(), c.expectedHeight);
        expectOnlyColours(data, Color::Black(), Color::White());
        // The scale is taken from the widths, for example 65 / 20 = 3 in the padding case.
        const int scale = c.expectedWidth / c.matrixWidth;
        for (int y = 0; y < data.Heigth(); ++y)
            EXPECT_EQ(rowShowsBars(data, y, c.matrixWidth, scale), y < c.barRows) << "row " << y;
    }
}

TEST(PixelDataRendererTest, OversizedOutputIsRefused)
{
    const PixelDataRenderer renderer;
    const EncodingOptions huge = sized(1000000, 1000000);
    try {
        renderer.Render(bars(4, 4), BarcodeFormat::QR_CODE, "", &huge);
        ADD_FAILURE() << "no exception";
    } catch (const ArgumentException& e) {
        // The message repeats the requested width and height.
        EXPECT_STREQ(e.what(), "Requested dimensions are too large: 1000000x1000000");
    }
    const EncodingOptions negative = sized(-5, -5);
    // Negative sizes are ignored, so the 4x4 matrix renders at scale 1.
    EXPECT_EQ(renderer.Render(bars(4, 4), BarcodeFormat::QR_CODE, "", &negative).Width(), 4);
}

TEST(PixelDataTest, ChecksItsBuffer)
{
    // A 2x1 image needs 2 * 1 * 4 = 8 bytes.
    const PixelData data(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(data.Width(), 2);
    EXPECT_EQ(data.Heigth(), 1);
    EXPECT_EQ(data.Height(), 1);
    const Bitmap bitmap = data.ToBitmap();
    EXPECT_EQ(bitmap.width, 2);
    EXPECT_EQ(bitmap.height, 1);
    EXPECT_EQ(bitmap.pixels, data.Pixel());

    EXPECT_NO_THROW(PixelData(0, 0, {}));
    // Three bytes are too few for 2x1, eight are half what 2x2 needs, and a negative width is
    // rejected.
    EXPECT_THROW(PixelData(2, 1, {1, 2, 3}), ArgumentException);
    EXPECT_THROW(PixelData(2, 2, std::vector<uint8_t>(8)), ArgumentException);
    EXPECT_THROW(PixelData(-1, 1, {}), ArgumentException);
    // 65536 * 65536 * 4 bytes is 2^34, which does not fit in 32 bits; the call is expected to
    // throw even with an empty buffer.
    EXPECT_THROW(PixelData(1 << 16, 1 << 16, {}), ArgumentException);
}

TEST(BitmapConversionTest, RendersThroughTheDefaultWriter)
{
    Common::BitMatrix matrix(21, 21);
    matrix.set(0, 0);
    // The 21x21 matrix becomes 100x100, so each module is 100 / 21 = 4 pixels wide.
    const Bitmap bitmap = ToBitmap(matrix);
    ASSERT_EQ(bitmap.width, 100);
    ASSERT_EQ(bitmap.height, 100);
    ASSERT_EQ(bitmap.pixels.size(), 100u * 100u * 4u);
    // Module (0, 0) is a 4 x 4 black square; (1, 0) is white.
    EXPECT_EQ(bitmap.pixels[0], 0);
    // Byte 12 is pixel (3, 0), still inside the dark module; byte 16 is pixel (4, 0), the first
    // pixel of module (1, 0).
    EXPECT_EQ(bitmap.pixels[3 * 4], 0);
    EXPECT_EQ(bitmap.pixels[4 * 4], 255);

    // With a 1D format and content the bottom rows become the text band.
    const Bitmap banded = ToBitmap(bars(50, 50), BarcodeFormat::CODE_128, "AB");
    EXPECT_EQ(banded.height, 100);
    // 50 rows at scale 2 leave (50 - 16) * 2 = 68 bar rows, so row 67 is the last; column 0 is
    // dark in bars(), and row 68 opens the blank band edge.
    const size_t lastBarRow = (50 - 16) * 2 - 1;
    EXPECT_EQ(banded.pixels[lastBarRow * static_cast<size_t>(banded.width) * 4], 0);
    EXPECT_EQ(banded.pixels[(lastBarRow + 1) * static_cast<size_t>(banded.width) * 4], 255);
}
