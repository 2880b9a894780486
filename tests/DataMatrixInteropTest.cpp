// Data Matrix symbols we write, as pixels: read back through BarcodeReader, and (where installed)
// by dmtxread from PNG files.

#include "ImageIO.h"

#include "TestSupport.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/Dimension.h"
#include "barvik/datamatrix/DataMatrixWriter.h"
#include "barvik/datamatrix/DatamatrixEncodingOptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Barvik;
using Barvik::Datamatrix::Encoder::SymbolShapeHint;

namespace {

// Each empty optional leaves that choice (shape, default encodation, minimum size) to the writer;
// the encodation is given as a bare number.
struct PixelCase {
    std::string text;
    std::optional<SymbolShapeHint> shape;
    std::optional<int> encodation;
    std::optional<Dimension> minSize;
};

const std::vector<PixelCase>& pixelCases()
{
    // Cases cover encodations 1 to 5, a forced rectangle, a forced square with a 40 x 40 minimum,
    // UTF-8 text, a string led by the group separator and 1000 characters of letters then digits.
    static const std::vector<PixelCase> cases{
        {"Hello, Barvik!", {}, {}, {}},
        {"0123456789012345678901234567890123456789", {}, {}, {}},
        {"UPPER CASE LETTERS AND DIGITS 12345", {}, 1, {}},
        {"lower case text in the text encodation", {}, 2, {}},
        {"X12*SEGMENT>DATA 42\r", {}, 3, {}},
        {"EDIFACT: <PLAIN> TEXT?", {}, 4, {}},
        {"Base 256 \x01\x02\x03 bytes", {}, 5, {}},
        {"Rectangle", SymbolShapeHint::FORCE_RECTANGLE, {}, {}},
        {"Square in a larger size", SymbolShapeHint::FORCE_SQUARE, {}, Dimension(40, 40)},
        {"caf\xC3\xA9 cr\xC3\xA8me", {}, {}, {}},
        {"\x1D" "0109501101530003" "17250101" "10AB12", {}, {}, {}},
        {std::string(600, 'A') + std::string(400, '7'), {}, {}, {}},
    };
    // A function-local static, built once and shared by both tests, so both walk the cases in the
    // same order.
    return cases;
}

// Three pixels per module and a quiet zone of three modules.
ImageIO::Image render(const PixelCase& c)
{
    Datamatrix::DatamatrixEncodingOptions options;
    options.setSymbolShape(c.shape);
    options.setDefaultEncodation(c.encodation);
    options.setMinSize(c.minSize);
    // At three pixels per module this quiet zone is 9 pixels wide.
    options.setMargin(3);
    const Common::BitMatrix matrix =
        Datamatrix::DataMatrixWriter().encode(c.text, BarcodeFormat::DATA_MATRIX, 0, 0, &options.Hints());
    constexpr int SCALE = 3;
    // Example: a 20 x 20 matrix gives a 60 x 60 one-channel image, and pixel (7, 4) takes module
    // (2, 1); dark modules become 0, light ones 255.
    ImageIO::Image image{matrix.Width() * SCALE, matrix.Height() * SCALE, 1, {}};
    // The product is taken in size_t so it cannot overflow int, and push_back then fills rows in
    // order without reallocating.
    image.pixels.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(matrix.get(x / SCALE, y / SCALE) ? 0 : 255);
    return image;
}

// dmtxread's bytes for an image. It prints an ECI designator's value as one byte before the data
// (26 for UTF-8); that byte is dropped.
std::optional<std::string> dmtxreadRead(const std::string& path)
{
    // timeout bounds a hanging dmtxread, the path is shell-quoted and stderr is discarded.
    auto [status, output] = Barvik::Test::runCommand("timeout 20 dmtxread -N1 " + Barvik::Test::shellQuote(path) + " 2>/dev/null");
    // A non-zero status, which a timeout also gives, or empty output counts as no read.
    if (status != 0 || output.empty())
        return std::nullopt;
    if (output[0] == '\x1A')
        output.erase(0, 1);
    return output;
}

} // namespace

TEST(DataMatrixInteropTest, BarcodeReaderReadsRenderedSymbols)
{
    for (const PixelCase& c : pixelCases()) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const ImageIO::Image image = render(c);
        BarcodeReader reader;
        reader.setPossibleFormats(BarcodeFormatList{BarcodeFormat::DATA_MATRIX});
        const auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
        // ASSERT_TRUE ends the test at the first case that yields nothing, leaving later cases
        // unchecked; a wrong format or text only marks a failure and goes on.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::DATA_MATRIX);
        EXPECT_EQ(result->Text(), c.text);
    }
}

TEST(DataMatrixInteropTest, DmtxreadReadsRenderedSymbols)
{
    if (!Barvik::Test::commandInstalled("dmtxread"))
        GTEST_SKIP() << "dmtxread is not installed";
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("barvik-dmtx-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    int read = 0;
    int tried = 0;
    for (const PixelCase& c : pixelCases()) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Files are numbered from `tried` before it is incremented: symbol-0.png, symbol-1.png,
        // and so on.
        const std::string path = (directory / ("symbol-" + std::to_string(tried) + ".png")).string();
        ImageIO::savePng(path, render(c));
        ++tried;
        const auto text = dmtxreadRead(path);
        // An empty optional never equals the text, so both no read and a wrong read land in the
        // else branch.
        if (text == c.text)
            ++read;
        else
            ADD_FAILURE() << (text ? "dmtxread read other text" : "dmtxread found nothing");
    }
    // ADD_FAILURE does not leave the loop, so every case is tried before the directory is removed.
    std::filesystem::remove_all(directory);
    std::printf("[ dmtxread ] %d of %d symbols read back\n", read, tried);
    EXPECT_EQ(read, tried);
}
