// Aztec through pixels: our writer rendered and read back by BarcodeReader, and module grids
// compared bit for bit with zint's where both make the same choices.

#include "barvik/aztec/AztecEncodingOptions.h"
#include "barvik/aztec/AztecResultMetadata.h"
#include "barvik/aztec/AztecWriter.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BarcodeWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Barvik;

namespace {

// One writer configuration; an empty optional leaves that choice to the writer, and a negative
// layer count asks for a compact symbol of that many layers, as the checks below compare
// `Compact()` with `layers < 0` and `Layers()` with its absolute value.
struct Case {
    std::string text;
    std::optional<int> layers;
    std::optional<int> ecc;
    std::optional<std::string> charset;
};

// Writes the text at `side` by `side` pixels, copies it into a grey image with a white border,
// then decodes that image with a reader limited to Aztec. Any nonzero `rotate` turns the copy by
// 180 degrees.
std::optional<Result> writeAndRead(const Case& c, int side, int rotate = 0)
{
    BarcodeWriter writer;
    writer.setFormat(BarcodeFormat::AZTEC);
    auto options = std::make_shared<Aztec::AztecEncodingOptions>();
    options->setWidth(side);
    options->setHeight(side);
    options->setLayers(c.layers);
    options->setErrorCorrection(c.ecc);
    options->setCharacterSet(c.charset);
    writer.setOptions(options);
    const Rendering::PixelData pixels = writer.Write(c.text);

    // A white border: the symbol itself has no quiet zone.
    const int border = 12;
    const int width = pixels.Width() + 2 * border;
    const int height = pixels.Heigth() + 2 * border;
    // Every byte starts at 255, so whatever the copy loop does not overwrite is the white border.
    // The size is multiplied in `size_t`.
    std::vector<uint8_t> greys(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    for (int y = 0; y < pixels.Heigth(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            // A 180-degree turn reads each source pixel from the opposite corner: with a width of
            // 100, target x 0 takes source x 99.
            const int sx = rotate == 0 ? x : pixels.Width() - 1 - x;
            const int sy = rotate == 0 ? y : pixels.Heigth() - 1 - y;
            // The writer's pixels are four bytes each; only the first byte of each is taken as the
            // grey value.
            greys[static_cast<size_t>(y + border) * static_cast<size_t>(width) + static_cast<size_t>(x + border)] =
                pixels.Pixel()[4 * (static_cast<size_t>(sy) * static_cast<size_t>(pixels.Width()) + static_cast<size_t>(sx))];
        }
    }
    BarcodeReader reader;
    reader.setPossibleFormats(BarcodeFormatList{BarcodeFormat::AZTEC});
    return reader.Decode(greys, width, height, BitmapFormat::Gray8);
}

} // namespace

TEST(AztecRoundTrip, BarcodeReaderReadsRenderedPixels)
{
    const std::vector<Case> cases{
        {"A", {}, {}, {}},
        {"Hello, World", {}, {}, {}},
        {"https://example.org/path?query=1&x=y", {}, {}, {}},
        {"0123456789012345678901234567890123456789", {}, {}, {}},
        {"Grüße, café ½", {}, {}, {}},                        // UTF-8 with its ECI designator
        {"Grüße, café ½", {}, {}, std::string("ISO-8859-1")}, // bytes that read as themselves
        {"Привет, мир", {}, {}, std::string("ISO-8859-5")},
        {"日本語のテキスト", {}, {}, {}},
        {"tab\tand\r\nline\x01\x7F", {}, {}, {}},
        {"Compact 4", -4, {}, {}},
        {"Full 1", 1, {}, {}},
        {"Twenty-seven layers", 27, {}, {}},
        {"Thirty-two layers", 32, 10, {}},
        {std::string(1500, 'x') + "END", {}, 50, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        for (const int rotate : {0, 180}) {
            // Each case is written at 500 pixels and read both upright and turned.
            const auto result = writeAndRead(c, 500, rotate);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->Text(), c.text);
            EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::AZTEC);
            // The metadata is stored as a shared pointer, so both the optional and the pointer
            // inside it must be set.
            const auto metadata =
                result->metadataValue<std::shared_ptr<const Aztec::AztecResultMetadata>>(ResultMetadataType::AZTEC_EXTRA_METADATA);
            ASSERT_TRUE(metadata && *metadata);
            // Only a requested layer count is checked: -4 must read back as a compact symbol of 4
            // layers.
            if (c.layers) {
                EXPECT_EQ((*metadata)->Compact(), *c.layers < 0);
                EXPECT_EQ((*metadata)->Layers(), std::abs(*c.layers));
            }
            // Four result points, one per symbol corner.
            EXPECT_EQ(result->resultPoints().size(), 4u);
        }
    }
    // Scaled up: 3 pixels per module.
    const auto scaled = writeAndRead({"Scaled symbol", {}, {}, {}}, 3 * 19);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->Text(), "Scaled symbol");
}

namespace {

// zint --dump rows: hexadecimal, most significant bit first, padded to whole bytes.
Common::BitMatrix fromDump(const std::vector<std::string_view>& rows, int size)
{
    // Each upper-case hex character gives four modules, most significant bit first. Spaces are
    // skipped, and `x < size` drops the padding bits. The row "01 42" at size 15 sets x 7, 9 and
    // 14, and its sixteenth bit is dropped.
    Common::BitMatrix matrix(size);
    for (int y = 0; y < size; ++y) {
        int x = 0;
        for (const char c : rows[static_cast<size_t>(y)]) {
            if (c == ' ')
                continue;
            const int nibble = c <= '9' ? c - '0' : c - 'A' + 10;
            for (int bit = 3; bit >= 0 && x < size; --bit, ++x) {
                if ((nibble >> bit) & 1)
                    matrix.set(x, y);
            }
        }
    }
    return matrix;
}

} // namespace

TEST(AztecRoundTrip, ModulesMatchZint)
{
    // zint -b AZTEC --dump -d "AZTEC" --vers=1
    const std::vector<std::string_view> aztecCompact1{"01 42", "14 C2", "70 48", "7F FC", "90 16", "D7 DA", "B4 52", "95 5C",
                                                      "94 56", "57 D4", "90 12", "1F F8", "8E E0", "FF C8", "7D 06"};
    Aztec::AztecWriter writer;
    // Layers -1 asks for a compact one-layer symbol. At width and height 0 it stays at its natural
    // 15 modules, the size of the dump.
    const EncodeHints compact1{{EncodeHintType::AZTEC_LAYERS, -1}};
    EXPECT_EQ(writer.encode("AZTEC", BarcodeFormat::AZTEC, 0, 0, &compact1), fromDump(aztecCompact1, 15));
}
