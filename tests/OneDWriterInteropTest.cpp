// What the one-dimensional writers produce, read back by an independent reader (zbarimg) from PNG
// and from the tool's SVG drawn to pixels, and by the library's own readers through the public
// entry. The zbarimg cases run when it is installed.

#include "ImageIO.h"

#include "TestSupport.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BarcodeWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace Barvik;
namespace fs = std::filesystem;

namespace {

struct Case {
    BarcodeFormat format;
    std::string contents;
    std::string zbarType; // as zbarimg names the symbology; empty: zbarimg does not read it
    std::string zbarText; // what zbarimg reports
    std::string ownText;  // what the library's reader reports
};

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {BarcodeFormat::CODE_39, "CODE39", "CODE-39", "CODE39", "CODE39"},
        {BarcodeFormat::CODE_39, "BARVIK-39 $/+% 2026", "CODE-39", "BARVIK-39 $/+% 2026", "BARVIK-39 $/+% 2026"},
        {BarcodeFormat::CODE_128, "Barvik 128", "CODE-128", "Barvik 128", "Barvik 128"},
        {BarcodeFormat::CODE_128, "1234567890123456", "CODE-128", "1234567890123456", "1234567890123456"},
        {BarcodeFormat::CODE_128, "A12345b!~", "CODE-128", "A12345b!~", "A12345b!~"},
        // GS1: FNC1 first; zbarimg leaves it out and writes later ones as GS (29), the library's
        // reader (without ASSUME_GS1) drops them.
        {BarcodeFormat::CODE_128, "\xC3\xB1" "0109501101530003" "10AB12\xC3\xB1" "2112", "CODE-128",
         "0109501101530003" "10AB12\x1D" "2112", "0109501101530003" "10AB12" "2112"},
        {BarcodeFormat::CODABAR, "A1234B", "Codabar", "A1234B", "1234"},
        {BarcodeFormat::CODABAR, "C40156-$:/.+D", "Codabar", "C40156-$:/.+D", "40156-$:/.+"},
        {BarcodeFormat::ITF, "123456", "I2/5", "123456", "123456"},
        {BarcodeFormat::ITF, "15400141288763", "I2/5", "15400141288763", "15400141288763"},
        {BarcodeFormat::EAN_8, "9638507", "EAN-8", "96385074", "96385074"},
        {BarcodeFormat::EAN_8, "55123457", "EAN-8", "55123457", "55123457"},
        {BarcodeFormat::EAN_13, "590123412345", "EAN-13", "5901234123457", "5901234123457"},
        {BarcodeFormat::EAN_13, "4006381333931", "EAN-13", "4006381333931", "4006381333931"},
        {BarcodeFormat::UPC_A, "03600029145", "UPC-A", "036000291452", "036000291452"},
        {BarcodeFormat::UPC_A, "042100005264", "UPC-A", "042100005264", "042100005264"},
        {BarcodeFormat::MSI, "1234567", "", "", "1234567"},
        {BarcodeFormat::MSI, "80523", "", "", "80523"},
    };
    return table;
}

// Quiet zones of 7 modules on either side: EAN/UPC's default of 3 modules in all is less than
// the library's reader wants after the end guard.
ImageIO::Image render(const Case& c, int width, int height)
{
    BarcodeWriter writer;
    writer.setFormat(c.format);
    writer.Options()->setWidth(width);
    writer.Options()->setHeight(height);
    writer.Options()->setMargin(14);
    const Rendering::PixelData pixels = writer.Write(c.contents);
    ImageIO::Image image;
    image.width = pixels.Width();
    image.height = pixels.Heigth();
    image.channels = 1;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = pixels.Pixel()[4 * i + 1]; // green: black or white
    return image;
}

// zbarimg's "TYPE:text" lines for an image file.
std::vector<std::string> zbarRead(const fs::path& path)
{
    const fs::path out = path.string() + ".txt";
    const std::string command = "zbarimg -q --raw -Sdisable -Scode39.enable -Scode128.enable -Scodabar.enable "
                                "-Si25.enable -Sean8.enable -Sean13.enable -Supca.enable --nodbus '" +
                                path.string() + "' > '" + out.string() + "' 2>/dev/null";
    std::vector<std::string> lines;
    if (std::system(command.c_str()) == -1)
        return lines;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::string typed(const fs::path& path)
{
    // --raw drops the type; run again without it for the type name.
    const fs::path out = path.string() + ".typed";
    const std::string command = "zbarimg -q --nodbus -Supca.enable '" + path.string() + "' > '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) == -1)
        return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line.substr(0, line.find(':'));
}

// The tool's SVG is one path of rectangles "M x,y h w v1 h-w z" in module units; draw it.
ImageIO::Image rasteriseSvg(const Common::BitMatrix& modules, int scale)
{
    ImageIO::Image image;
    image.width = modules.Width() * scale;
    image.height = modules.Height() * scale;
    image.channels = 1;
    image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 255);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (modules.get(x / scale, y / scale))
                image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = 0;
    return image;
}

class OneDWriterInterop : public testing::Test {
protected:
    void SetUp() override
    {
        directory_ = fs::temp_directory_path() / ("barvik-oned-interop-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override { fs::remove_all(directory_); }
    fs::path directory_;
};

} // namespace

TEST_F(OneDWriterInterop, ZbarReadsWhatIsWritten)
{
    if (!Barvik::Test::commandInstalled("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed";
    int read = 0;
    int tried = 0;
    for (const auto& c : cases()) {
        if (c.zbarType.empty())
            continue;
        SCOPED_TRACE(c.contents);
        ++tried;
        const fs::path png = directory_ / "symbol.png";
        ImageIO::savePng(png.string(), render(c, 600, 80));
        const auto lines = zbarRead(png);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.zbarText);
        EXPECT_EQ(typed(png), c.zbarType);

        // From the vector form: the modules at 3 pixels each.
        BarcodeWriter writer;
        writer.setFormat(c.format);
        writer.Options()->setHeight(30);
        const fs::path svgPng = directory_ / "svg.png";
        ImageIO::savePng(svgPng.string(), rasteriseSvg(writer.Encode(c.contents), 3));
        const auto fromSvg = zbarRead(svgPng);
        ASSERT_EQ(fromSvg.size(), 1u);
        EXPECT_EQ(fromSvg[0], c.zbarText);
        read += lines.size() == 1 && lines[0] == c.zbarText && fromSvg.size() == 1 && fromSvg[0] == c.zbarText;
    }
    std::cout << "zbarimg read back " << read << " of " << tried << " symbols\n";
}

TEST_F(OneDWriterInterop, OwnReadersReadWhatIsWritten)
{
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.contents);
        for (const int width : {300, 700}) {
            const ImageIO::Image image = render(c, width, 60);
            BarcodeReader reader;
            reader.setPossibleFormats(BarcodeFormatList{c.format});
            const auto result = reader.Decode(image.pixels, image.width, image.height, BitmapFormat::Gray8);
            ASSERT_TRUE(result) << "width " << width;
            EXPECT_EQ(result->barcodeFormat(), c.format);
            EXPECT_EQ(*result->Text(), c.ownText);
        }
    }
}
