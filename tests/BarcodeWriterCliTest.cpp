// `barvik encode`: image types by file name, exit status and error line for contents that cannot
// be encoded (and no file left behind), standard input, and character sets chosen for the text.
// Runs when the tool has been built next to the tests.

#include "ImageIO.h"

#include "TestSupport.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/qrcode/QRCodeWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace Barvik;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
    int status;
    std::string errors;
};

// Runs the tool with `arguments` (and `input` on standard input); standard output is discarded.
ToolRun runTool(const std::vector<std::string>& arguments, const fs::path& directory, const std::string& input = "")
{
    // Both helper files are rewritten on every call and end in .txt, which is why the refusal test
    // can ignore .txt entries when it checks that nothing else is left in the folder. Standard
    // input is always redirected, even when empty, so the tool never waits on a terminal.
    const fs::path stdinFile = directory / "stdin.txt";
    const fs::path stderrFile = directory / "stderr.txt";
    std::ofstream(stdinFile, std::ios::binary) << input;
    // Each argument is shell-quoted because std::system hands the line to a shell, and the
    // contents include spaces, newlines and non-ASCII text that must each reach the tool as one
    // argument.
    std::string command = Barvik::Test::shellQuote(Barvik::Test::toolPath().string()) + " encode";
    for (const std::string& argument : arguments)
        command += " " + Barvik::Test::shellQuote(argument);
    command += " < " + Barvik::Test::shellQuote(stdinFile.string()) + " > /dev/null 2> " + Barvik::Test::shellQuote(stderrFile.string());
    // std::system returns a wait status, not an exit code. A tool killed by a signal maps to -1,
    // which never matches the 0 or 2 the tests expect.
    const int raw = std::system(command.c_str());
    std::ifstream errors(stderrFile);
    std::stringstream text;
    text << errors.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

// Pure-barcode mode reads a symbol that fills the image, as the tool writes it. One channel is
// read as Gray8 and any other count as RGB24. A failed read yields nullopt, so the comparison with
// the expected text fails rather than throwing.
std::optional<std::string> readSymbol(const fs::path& path)
{
    const ImageIO::Image image = ImageIO::load(path.string());
    BarcodeReader reader;
    reader.setPureBarcode(true);
    const auto result = reader.Decode(image.pixels, image.width, image.height,
                                      image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
    return result ? result->Text() : std::nullopt;
}

class EncodeCommandTest : public testing::Test {
protected:
    // The folder is named after the process id, so test processes running side by side do not
    // share files. Tests within one process reuse the same name, and TearDown empties it between
    // them.
    void SetUp() override
    {
        if (!fs::exists(Barvik::Test::toolPath()))
            GTEST_SKIP() << "the barvik tool is not built";
        directory_ = fs::temp_directory_path() / ("barvik-encode-test-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override
    {
        // directory_ stays empty when SetUp skips before assigning it, so a skipped test removes
        // nothing.
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    fs::path directory_;
};

} // namespace

TEST_F(EncodeCommandTest, WritesImagesThatReadBack)
{
    struct Case {
        const char* file;
        std::vector<std::string> options;
        std::string text;
        // Expected image width in pixels; 0 leaves the width unchecked.
        int side;
    };
    // 29 is 21 modules for a version 1 symbol plus 4 quiet-zone modules on each side. At 4 pixels
    // per module the expected width is 29 * 4 = 116.
    const Case cases[] = {
        {"plain.png", {}, "Hello, world! 123", 29 * 4},      // version 1, 4 pixels per module
        {"sized.png", {"--width", "300"}, "HELLO", 300},
        {"latin1.pgm", {"--ec", "H"}, "£5", 29 * 4},          // short Latin-1 text, announced by ECI
        {"wide.pbm", {"--margin", "2"}, "点茗 🙂", 0},         // beyond Latin-1: UTF-8 with ECI
        {"kanji.png", {"--charset", "Shift_JIS"}, "点茗", 29 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> arguments{"--format", "QR_CODE", "-o", (directory_ / c.file).string()};
        // Options sit between -o and the contents, so the contents are always the last, positional
        // argument.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.text);
        const ToolRun run = runTool(arguments, directory_);
        ASSERT_EQ(run.status, 0) << run.errors;
        EXPECT_EQ(run.errors, "");
        if (c.side > 0) {
            EXPECT_EQ(ImageIO::load((directory_ / c.file).string()).width, c.side);
        }
        // The text must read back byte for byte, so whatever character set or ECI the tool chooses
        // has to be one the reader reverses.
        EXPECT_EQ(readSymbol(directory_ / c.file), c.text);
    }
}

TEST_F(EncodeCommandTest, ReadsStandardInputVerbatim)
{
    const fs::path output = directory_ / "stdin.png";
    // "-" makes the tool take the contents from standard input. Both newlines, including the
    // trailing one, must survive unchanged.
    const ToolRun run = runTool({"--format", "qr_code", "-o", output.string(), "-"}, directory_, "two\nlines\n");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(readSymbol(output), "two\nlines\n");
}

// The SVG path draws exactly the writer's modules, one unit square each, quiet zone included.
TEST_F(EncodeCommandTest, SvgHasExactModuleGeometry)
{
    const fs::path output = directory_ / "symbol.svg";
    const ToolRun run = runTool({"--format", "QR_CODE", "--width", "200", "-o", output.string(), "HELLO"}, directory_);
    ASSERT_EQ(run.status, 0) << run.errors;
    std::ifstream file(output);
    std::stringstream content;
    content << file.rdbuf();
    const std::string svg = content.str();
    // A 200-pixel image with a 29-unit viewBox means one unit per module, with the scaling left to
    // the SVG viewer.
    EXPECT_NE(svg.find("width=\"200\" height=\"200\" viewBox=\"0 0 29 29\""), std::string::npos) << svg;

    const size_t pathStart = svg.find("<path");
    ASSERT_NE(pathStart, std::string::npos);
    // dStart + 4 below skips the four characters of ` d="` to reach the first path command.
    const size_t dStart = svg.find(" d=\"", pathStart);
    ASSERT_NE(dStart, std::string::npos);
    const size_t dEnd = svg.find('"', dStart + 4);
    ASSERT_NE(dEnd, std::string::npos);
    const std::string d = svg.substr(dStart + 4, dEnd - dStart - 4);

    // The path is a run of "Mx,yhWv1h-Wz" unit-high rectangles.
    Common::BitMatrix drawn(29, 29);
    std::istringstream commands(d);
    // Each piece is read with stream extraction: single chars for the letters, and ints for the
    // position and width. For example, "M4,5h3v1h-3z" sets x 4 to 6 on row 5. Reading `one` as a
    // char accepts only "v1", so every rectangle must be one module high.
    while (commands.peek() == 'M') {
        int x = 0, y = 0, width = 0, back = 0;
        char m = 0, comma = 0, h = 0, v = 0, one = 0, h2 = 0, minus = 0, z = 0;
        commands >> m >> x >> comma >> y >> h >> width >> v >> one >> h2 >> minus >> back >> z;
        ASSERT_TRUE(commands && comma == ',' && h == 'h' && v == 'v' && one == '1' && h2 == 'h' && minus == '-' &&
                    z == 'z');
        // The return stroke must equal the forward width, or the rectangle would not close on
        // itself.
        ASSERT_EQ(width, back);
        drawn.setRegion(x, y, width, 1);
    }
    // The loop stops at the first character that is not 'M'. Anything left over therefore means
    // the path holds some other kind of command.
    EXPECT_EQ(commands.peek(), std::char_traits<char>::eof()) << "the path holds only unit-high rectangles";
    // Comparing the full 29-by-29 matrix checks that the quiet zone is drawn empty too. The SVG
    // must add and drop no module compared with the writer's own output.
    EXPECT_EQ(drawn, QrCode::QRCodeWriter().encode("HELLO", BarcodeFormat::QR_CODE, 0, 0));
}

TEST_F(EncodeCommandTest, RefusesContentsWithOneLineAndNoFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"too long", {}, std::string(3000, 'x'), "barvik encode: cannot encode: Data too big\n"},
        {"unknown character set", {"--charset", "NO-SUCH"}, "abc",
         "barvik encode: cannot encode: Unsupported character set: NO-SUCH\n"},
        {"not in the character set", {"--charset", "ISO-8859-1"}, "€",
         "barvik encode: cannot encode: Character U+20AC at index 0 cannot be encoded in ISO-8859-1\n"},
        {"no writer", {"--format", "MAXICODE"}, "abc", "barvik encode: No encoder available for format MAXICODE\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path output = directory_ / "refused.png";
        std::vector<std::string> arguments{"--format", "QR_CODE", "-o", output.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.text);
        const ToolRun run = runTool(arguments, directory_);
        // Every refusal, whether of the contents, the character set or the format, exits with
        // status 2.
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, c.error);
        EXPECT_FALSE(fs::exists(output));
        // Nothing else either: no temporary file is left behind.
        size_t files = 0;
        // Anything other than runTool's own .txt files counts: the output file, or a temporary
        // file the tool failed to remove.
        for (const auto& entry : fs::directory_iterator(directory_))
            files += entry.path().extension() != ".txt";
        EXPECT_EQ(files, 0u);
    }
}

TEST_F(EncodeCommandTest, UsageErrors)
{
    // The cases cover a missing format, missing contents, an unknown format, an unknown
    // error-correction level and a negative width.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"abc"}, {"--format", "QR_CODE"}, {"--format", "NOPE", "abc"},
          {"--format", "QR_CODE", "--ec", "X", "abc"}, {"--format", "QR_CODE", "--width", "-3", "abc"}}) {
        const ToolRun run = runTool(arguments, directory_);
        EXPECT_EQ(run.status, 2);
        // rfind with position 0 is a starts-with test: only the prefix of the message is pinned.
        EXPECT_EQ(run.errors.rfind("barvik encode: ", 0), 0u) << run.errors;
    }
}

TEST_F(EncodeCommandTest, WritesLinearFormatsThatReadBack)
{
    struct Case {
        const char* format;
        std::vector<std::string> options;
        std::string text;
        // For EAN and UPC the reader adds the computed check digit, e.g. "9638507" reads as
        // "96385074". Codabar's A and B start/stop characters are dropped, so "A1234B" reads as
        // "1234".
        std::string read; // what the reader reports
    };
    const Case cases[] = {
        // The tool gives EAN/UPC their full quiet zones unless --margin says otherwise.
        {"EAN_8", {}, "9638507", "96385074"},
        {"EAN_13", {}, "590123412345", "5901234123457"},
        {"UPC_A", {}, "03600029145", "036000291452"},
        {"EAN_8", {"--margin", "14"}, "9638507", "96385074"},
        {"EAN_13", {"--no-text", "--margin", "14"}, "590123412345", "5901234123457"},
        {"UPC_A", {"--width", "400", "--margin", "14"}, "03600029145", "036000291452"},
        {"CODE_39", {"--height", "50"}, "BARVIK 39", "BARVIK 39"},
        {"CODE_128", {"--force-codeset-b"}, "123456", "123456"},
        {"CODE_128", {"--margin", "20"}, "Barvik 128", "Barvik 128"},
        {"ITF", {}, "15400141288763", "15400141288763"},
        {"CODABAR", {}, "A1234B", "1234"},
        {"MSI", {}, "1234567", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.text);
        const fs::path output = directory_ / "linear.png";
        std::vector<std::string> arguments{"--format", c.format, "-o", output.string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        arguments.push_back(c.text);
        const ToolRun run = runTool(arguments, directory_);
        ASSERT_EQ(run.status, 0) << run.errors;
        const ImageIO::Image image = ImageIO::load(output.string());
        // The height is checked even in cases with no --height option.
        EXPECT_GE(image.height, 50) << "linear symbols get a bar height of their own";
        BarcodeReader reader;
        // Limiting the reader to the written format means a match on some other symbology cannot
        // pass the test.
        reader.setPossibleFormats(BarcodeFormatList{*barcodeFormatFromString(c.format)});
        const auto result = reader.Decode(image.pixels, image.width, image.height,
                                          image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), c.read);
    }
    // Plessey has no reader; it is written all the same.
    const ToolRun plessey = runTool({"--format", "PLESSEY", "-o", (directory_ / "p.svg").string(), "01234ABCD"}, directory_);
    EXPECT_EQ(plessey.status, 0) << plessey.errors;
    EXPECT_TRUE(fs::exists(directory_ / "p.svg"));
}

// With the tool's defaults every two-dimensional symbol has a quiet zone a reader can find it by.
TEST_F(EncodeCommandTest, WritesTwoDimensionalFormatsThatReadBack)
{
    const std::pair<const char*, std::string> cases[] = {
        {"DATA_MATRIX", "Hello from Barvik"}, // the smallest fit is a rectangle
        {"DATA_MATRIX", "1234567890 square or not"},
        {"AZTEC", "Hello from Barvik"},
        {"PDF_417", "Hello from Barvik"},
        {"QR_CODE", "Hello from Barvik"},
    };
    for (const auto& [format, text] : cases) {
        SCOPED_TRACE(std::string(format) + " " + text);
        const fs::path output = directory_ / "symbol.png";
        // No size or margin options are given, so this exercises the tool's defaults alone.
        const ToolRun run = runTool({"--format", format, "-o", output.string(), text}, directory_);
        ASSERT_EQ(run.status, 0) << run.errors;
        const ImageIO::Image image = ImageIO::load(output.string());
        BarcodeReader reader;
        reader.setPossibleFormats(BarcodeFormatList{*barcodeFormatFromString(format)});
        const auto result = reader.Decode(image.pixels, image.width, image.height,
                                          image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), text);
    }
}

TEST_F(EncodeCommandTest, LinearContentErrorsAndOptionsThatDoNotApply)
{
    struct Case {
        std::vector<std::string> arguments;
        // Only the text up to the first newline is compared.
        std::string error; // the first line on standard error
    };
    const Case cases[] = {
        {{"--format", "EAN_13", "12345"},
         "barvik encode: cannot encode: Requested contents should be 12 (without checksum digit) or 13 digits long, but got 5"},
        {{"--format", "CODE_128", "caf\xC3\xA9"}, "barvik encode: cannot encode: Bad character in input: \xC3\xA9"},
        {{"--format", "CODABAR", "1234"},
         "barvik encode: cannot encode: Codabar should start/end with A, B, C, D, or start/end with T, N, *, E"},
        {{"--format", "QR_CODE", "--force-codeset-b", "abc"}, "barvik encode: --force-codeset-b does not apply to QR_CODE"},
        {{"--format", "QR_CODE", "--no-text", "abc"}, "barvik encode: --no-text does not apply to QR_CODE"},
        {{"--format", "CODE_39", "--ec", "H", "ABC"}, "barvik encode: --ec does not apply to CODE_39"},
        {{"--format", "ITF", "--charset", "UTF-8", "12"}, "barvik encode: --charset does not apply to ITF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const fs::path output = directory_ / "refused.png";
        std::vector<std::string> arguments = c.arguments;
        // Each case starts with --format and its name, so inserting at position 2 places -o right
        // after them.
        arguments.insert(arguments.begin() + 2, {"-o", output.string()});
        const ToolRun run = runTool(arguments, directory_);
        EXPECT_EQ(run.status, 2);
        // find returns npos when there is no newline, and substr then takes the whole error
        // output.
        EXPECT_EQ(run.errors.substr(0, run.errors.find('\n')), c.error);
        // No case may leave the output file behind.
        EXPECT_FALSE(fs::exists(output));
    }
}
