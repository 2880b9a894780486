// The barvik tool as a user runs it: the thorough default and --fast, unreadable and oversized
// files, folders and threads, CSV, annotation pictures, and encode failures that must not pass
// as success. Runs when the tool has been built next to the tests.

#include "ImageIO.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ranges>
#include <sstream>
#include <string>
#include <vector>

using namespace Barvik;
namespace fs = std::filesystem;

namespace {

// The fixture is a photographed symbol whose contents are FIXTURE_TEXT; several tests also re-save
// it as PNG.
const fs::path FIXTURE = fs::path(BARVIK_TEST_DATA_DIR) / "cli" / "qr.jpg";
constexpr const char* FIXTURE_TEXT = "TOOL TEST";

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Unlike the encode tests' helper, this keeps standard output as well, since decode results are
// printed there.
struct ToolRun {
    int status;
    std::string output;
    std::string errors;
};

class ToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(Barvik::Test::toolPath()))
            GTEST_SKIP() << "the barvik tool is not built";
        // The folder is per process id, as in the encode tests; TearDown removes it after each
        // test.
        directory_ = fs::temp_directory_path() / ("barvik-tool-test-" + std::to_string(::getpid()));
        fs::create_directories(directory_);
    }
    void TearDown() override
    {
        if (!directory_.empty())
            fs::remove_all(directory_);
    }

    // Runs `barvik ARGUMENTS`, after `shellPrefix` (e.g. limits) in the same shell.
    ToolRun run(const std::vector<std::string>& arguments, const std::string& shellPrefix = "")
    {
        // shellPrefix is pasted in unquoted, so it may hold shell syntax such as ulimit, trap or a
        // background job.
        std::string command = shellPrefix + Barvik::Test::shellQuote(Barvik::Test::toolPath().string());
        for (const std::string& argument : arguments)
            command += " " + Barvik::Test::shellQuote(argument);
        const fs::path out = directory_ / "stdout.log";
        const fs::path err = directory_ / "stderr.log";
        // Standard input comes from /dev/null, so no test can hang waiting on a terminal.
        command += " < /dev/null > " + Barvik::Test::shellQuote(out.string()) + " 2> " + Barvik::Test::shellQuote(err.string());
        // The whole line is quoted once more and run by an inner sh. A limit or trap set in the
        // prefix then applies only to that shell and the tool started from it.
        const int raw = std::system(("sh -c " + Barvik::Test::shellQuote(command)).c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readText(out), readText(err)};
    }

    // The parent folders are created first. Several tests call this with empty bytes only to make
    // the folders, then overwrite the file with savePng.
    fs::path write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = directory_ / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path directory_;
};

// The image is taken by value, so the caller's copy is left unchanged. Each byte becomes 255 minus
// itself, e.g. 200 becomes 55.
ImageIO::Image inverted(ImageIO::Image image)
{
    for (uint8_t& pixel : image.pixels)
        pixel = static_cast<uint8_t>(255 - pixel);
    return image;
}

} // namespace

TEST_F(ToolTest, ThoroughByDefaultFastOnRequest)
{
    // An inverted symbol is read by the default, not by the fast path; the JSON names the mode.
    const fs::path negative = directory_ / "negative.png";
    ImageIO::savePng(negative.string(), inverted(ImageIO::load(FIXTURE.string())));

    ToolRun thorough = run({"decode", "--json", negative.string()});
    EXPECT_EQ(thorough.status, 0) << thorough.errors;
    EXPECT_NE(thorough.output.find("\"mode\": \"thorough\""), std::string::npos) << thorough.output;
    EXPECT_NE(thorough.output.find(FIXTURE_TEXT), std::string::npos);

    const ToolRun fast = run({"decode", "--fast", "--json", negative.string()});
    // Status 1 with empty output means no symbol was found, which is distinct from the status 2
    // used for errors.
    EXPECT_EQ(fast.status, 1);
    EXPECT_EQ(fast.output, "");
    const ToolRun fastPlain = run({"decode", "--fast", "--json", FIXTURE.string()});
    EXPECT_EQ(fastPlain.status, 0);
    EXPECT_NE(fastPlain.output.find("\"mode\": \"fast\""), std::string::npos) << fastPlain.output;
}

TEST_F(ToolTest, CorruptTruncatedAndOversizedFilesAreNamedAndUnreadable)
{
    const std::string jpeg = readText(FIXTURE);
    std::string png;
    {
        const fs::path full = directory_ / "full.png";
        // The PNG bytes come from re-saving the fixture. The temporary file is then removed so
        // only the truncated copy is decoded.
        ImageIO::savePng(full.string(), ImageIO::load(FIXTURE.string()));
        png = readText(full);
        fs::remove(full);
    }
    // A 40-by-40 binary PGM needs 1600 body bytes, and halving the file cuts into that body.
    std::string pgm = "P5\n40 40\n255\n" + std::string(1600, '\x80');
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"cut.jpg", jpeg.substr(0, jpeg.size() / 2), "JPEG: "},
        {"cut.png", png.substr(0, png.size() / 2), "PNG: "},
        {"cut.pgm", pgm.substr(0, pgm.size() / 2), "PNM: truncated file"},
        {"cut.ppm", "P3\n2 2\n255\n1 2 3 4", "PNM: truncated file"},
        {"huge.pgm", "P5\n100000 100000\n255\n", "too large"},
        {"text.png", "hello", "not a PNG, JPEG, PGM or PPM image"},
        {"empty.png", "", "empty file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = write(c.name, c.bytes);
        const ToolRun result = run({"decode", path.string()});
        EXPECT_EQ(result.status, 2);
        // Every failure line must start with the tool name and the file path, followed by ": ".
        EXPECT_EQ(result.errors.rfind("barvik decode: " + path.string() + ": ", 0), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    }
    // The header is checked before the body is read: a 1 GiB file (sparse, so it costs no disk)
    // declaring too many pixels is refused from its first bytes, as is one that is no image.
    for (const std::string& head : {std::string("P5\n70000 70000\n255\n"), std::string("GIF89a")}) {
        const fs::path big = write("big.bin", head);
        // resize_file extends the file to 2^30 bytes. The PGM header declares 70000 by 70000,
        // which is 4.9 × 10^9 pixels, and GIF89a is not a supported type.
        fs::resize_file(big, uint64_t{1} << 30);
        const ToolRun result = run({"decode", big.string()});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.errors.rfind("barvik decode: " + big.string() + ": ", 0), 0u) << result.errors;
    }
}

TEST_F(ToolTest, FoldersAndThreadsGiveArgumentOrder)
{
    const ImageIO::Image image = ImageIO::load(FIXTURE.string());
    // three.dat has no image extension yet must be decoded, while notes.txt must give neither a
    // result line nor an error.
    for (const char* name : {"b/two.png", "a/one.png", "a/deeper/three.dat", "c/four.png"})
        ImageIO::savePng(write(name, "").string(), image);
    write("a/notes.txt", "no image here");
    const fs::path folder = directory_;
    const ToolRun one = run({"decode", "-j", "1", (folder / "c").string(), (folder / "a").string(), (folder / "b").string()});
    EXPECT_EQ(one.status, 0) << one.errors;
    const std::string line = std::string(": QR_CODE: ") + FIXTURE_TEXT + "\n";
    // Folders come out in argument order: c, then a, then b. Within a, "deeper/three.dat" precedes
    // "one.png", since 'd' sorts before 'o'.
    EXPECT_EQ(one.output, (folder / "c/four.png").string() + line + (folder / "a/deeper/three.dat").string() + line +
                              (folder / "a/one.png").string() + line + (folder / "b/two.png").string() + line);
    EXPECT_EQ(one.errors, "");
    const ToolRun many = run({"decode", "-j", "3", (folder / "c").string(), (folder / "a").string(), (folder / "b").string()});
    // Three workers must give byte-identical output, so results are printed in the same order
    // whatever the thread count.
    EXPECT_EQ(many.output, one.output);
    EXPECT_EQ(many.status, one.status);
}

TEST_F(ToolTest, CsvQuotesFields)
{
    const fs::path image = directory_ / "quoted.png";
    // The contents hold a comma, double quotes and a newline, the characters that force CSV
    // quoting.
    ASSERT_EQ(run({"encode", "--format", "QR_CODE", "-o", image.string(), "a,\"b\"\nc"}).status, 0);
    const ToolRun result = run({"decode", "--csv", image.string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    const std::string header = "file,format,text,bytes,points\r\n";
    ASSERT_EQ(result.output.rfind(header, 0), 0u) << result.output;
    // The text field is wrapped in quotes, with inner quotes doubled and the newline kept. Only
    // the row up to the comma after the text is compared; the bytes and points columns are left
    // unchecked.
    const std::string row = image.string() + ",QR_CODE,\"a,\"\"b\"\"\nc\",";
    EXPECT_EQ(result.output.substr(header.size(), row.size()), row);
}

TEST_F(ToolTest, AnnotationsOutlineWhatWasFound)
{
    const fs::path blank = directory_ / "in" / "blank.png";
    write("in/blank.png", "");
    // A 60-by-60 single-channel image of 3600 white pixels holds no symbol.
    ImageIO::savePng(blank.string(), ImageIO::Image{60, 60, 1, std::vector<uint8_t>(3600, 255)});
    const fs::path pictures = directory_ / "pictures";
    const ToolRun result = run({"decode", "--json", "--annotate", pictures.string(), FIXTURE.string(), blank.string()});
    EXPECT_EQ(result.status, 0) << result.errors;
    // Counts pure red pixels in the half-open box [x0,x1) × [y0,y1), clipped to the picture. It
    // assumes annotation pictures have three channels.
    auto redPixels = [](const ImageIO::Image& picture, int x0, int y0, int x1, int y1) {
        int red = 0;
        for (int y = std::max(0, y0); y < std::min(picture.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(picture.width, x1); ++x) {
                const uint8_t* p = &picture.pixels[3 * (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x))];
                red += p[0] == 255 && p[1] == 0 && p[2] == 0;
            }
        return red;
    };
    // The first point of the found symbol is on its outline.
    const size_t at = result.output.find("\"points\": [[");
    ASSERT_NE(at, std::string::npos);
    // at + 12 skips `"points": [[` (12 characters), and stof reads the leading x. The y value is
    // read after the next ", ".
    const int x = static_cast<int>(std::stof(result.output.substr(at + 12)));
    const int y = static_cast<int>(std::stof(result.output.substr(result.output.find(", ", at + 12) + 2)));
    // Pictures are named after the input path, folders flattened.
    auto pictureOf = [&](const fs::path& input) {
        std::string name = input.string();
        // An input such as "/tmp/t/in/blank.png" becomes the picture "_tmp_t_in_blank.png.png".
        std::replace(name.begin(), name.end(), '/', '_');
        return ImageIO::load((pictures / (name + ".png")).string());
    };
    const ImageIO::Image found = pictureOf(FIXTURE);
    // A 5-by-5 window centred on the first point must touch the red outline.
    EXPECT_GT(redPixels(found, x - 2, y - 2, x + 3, y + 3), 0);
    const ImageIO::Image miss = pictureOf(blank);
    EXPECT_EQ(redPixels(miss, 0, 0, miss.width, miss.height), 0);

    // The label "QR_CODE: ..." is drawn in yellow on a black box, inside the picture and near the
    // outline; the miss has none.
    auto labelPixels = [](const ImageIO::Image& picture) {
        std::vector<std::pair<int, int>> found;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const uint8_t* p = &picture.pixels[3 * (static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x))];
                if (p[0] == 255 && p[1] == 255 && p[2] == 0)
                    found.emplace_back(x, y);
            }
        return found;
    };
    const auto label = labelPixels(found);
    ASSERT_GT(label.size(), 100u) << "a line of glyphs";
    const auto [minX, maxX] = std::ranges::minmax(label | std::views::transform([](auto p) { return p.first; }));
    const auto [minY, maxY] = std::ranges::minmax(label | std::views::transform([](auto p) { return p.second; }));
    // The label's yellow pixels span less than an eighth of the picture height, which rules out
    // several stacked lines.
    EXPECT_LT(maxY - minY, found.height / 8) << "one line";
    // The label box, widened by 12 pixels on each side, must touch the red outline.
    EXPECT_GT(redPixels(found, minX - 12, minY - 12, maxX + 12, maxY + 12), 0) << "next to the outline";
    EXPECT_TRUE(labelPixels(miss).empty());
}

TEST_F(ToolTest, EncodeFailuresExitTwoAndLeaveNothing)
{
    // A full device: the error shows at the flush; the device node stays what it was.
    const ToolRun full = run({"encode", "--format", "QR_CODE", "-o", "/dev/full", "HELLO"});
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.errors, "barvik encode: write error on /dev/full: No space left on device\n");
    struct stat device {};
    ASSERT_EQ(::stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    // A file-size limit: the write fails part way; no file, temporary or final, is left.
    const fs::path output = directory_ / "out" / "big.png";
    fs::create_directories(output.parent_path());
    const ToolRun limited = run({"encode", "--format", "QR_CODE", "--width", "2000", "-o", output.string(), "HELLO"},
                                "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(limited.status, 2);
    EXPECT_EQ(limited.errors.rfind("barvik encode: ", 0), 0u);
    // Exactly one newline: a single error line, with no follow-up messages.
    EXPECT_EQ(std::count(limited.errors.begin(), limited.errors.end(), '\n'), 1) << limited.errors;
    EXPECT_TRUE(fs::is_empty(output.parent_path()));

    // A regular file is replaced whole; what a symlink beside it points to is not touched.
    const fs::path victim = write("victim.txt", "keep");
    // A symlink with a temporary-looking name sits beside the output and points at the victim
    // file. After a successful encode, the victim must still read "keep".
    fs::create_symlink(victim, output.parent_path() / ("big.png.tmp-" + std::to_string(::getpid())));
    EXPECT_EQ(run({"encode", "--format", "QR_CODE", "-o", output.string(), "HELLO"}).status, 0);
    EXPECT_EQ(readText(victim), "keep");
    EXPECT_EQ(ImageIO::load(output.string()).width, 29 * 4);
}

// A FIFO given as -o is written through, not replaced by a regular file.
TEST_F(ToolTest, EncodeWritesThroughAFifo)
{
    const fs::path fifo = directory_ / "pipe.png";
    const fs::path received = directory_ / "received.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ToolRun result = run({"encode", "--format", "QR_CODE", "-o", fifo.string(), "HELLO"},
                               "cat " + Barvik::Test::shellQuote(fifo.string()) + " > " +
                                   Barvik::Test::shellQuote(received.string()) + " & ");
    ASSERT_EQ(result.status, 0) << result.errors;
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    // The FIFO must still be a FIFO afterwards, not replaced by a regular file.
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // The reader in the background may still be copying.
    int width = 0;
    // This waits up to 200 × 20 ms = 4 s, retrying while the partly copied file still fails to
    // load.
    for (int tries = 0; tries < 200 && width == 0; ++tries) {
        try {
            width = ImageIO::load(received.string()).width;
        } catch (const ImageIO::ImageError&) {
            ::usleep(20000);
        }
    }
    EXPECT_EQ(width, 29 * 4);
}

// Version, and no progress line when stderr is not a terminal, however many files.
TEST_F(ToolTest, VersionAndQuietBatches)
{
    const ToolRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output.rfind("barvik ", 0), 0u) << version.output;

    const ImageIO::Image image = ImageIO::load(FIXTURE.string());
    for (int i = 0; i < 8; ++i)
        ImageIO::savePng(write("batch/" + std::to_string(i) + ".png", "").string(), image);
    // Standard error goes to a file, not a terminal, so no progress output may appear. The 8
    // images must give exactly 8 result lines.
    const ToolRun batch = run({"decode", "-j", "2", (directory_ / "batch").string()});
    EXPECT_EQ(batch.status, 0);
    EXPECT_EQ(std::count(batch.output.begin(), batch.output.end(), '\n'), 8);
    EXPECT_EQ(batch.errors, "");
}

TEST_F(ToolTest, InvisibleCharactersReachTheSymbolOrFail)
{
    // Zero-width space, zero-width joiner, byte-order mark, word joiner and variation selector:
    // none of them is in ISO-8859-1.
    for (const char* text : {"A\u200BB", "A\u200DB", "\uFEFFA", "A\u2060", "A\uFE0F"}) {
        SCOPED_TRACE(text);
        const fs::path output = directory_ / "invisible.png";
        const ToolRun legacy = run({"encode", "--format", "QR_CODE", "--charset", "ISO-8859-1", "-o", output.string(), text});
        EXPECT_EQ(legacy.status, 2);
        EXPECT_NE(legacy.errors.find("cannot be encoded in ISO-8859-1"), std::string::npos) << legacy.errors;
        EXPECT_FALSE(fs::exists(output));
        // Without a character set the text goes as UTF-8 and reads back whole.
        ASSERT_EQ(run({"encode", "--format", "QR_CODE", "-o", output.string(), text}).status, 0);
        const ToolRun back = run({"decode", output.string()});
        // The decoded line must carry the invisible character unchanged, so nothing is stripped on
        // the way in or out.
        EXPECT_EQ(back.output, output.string() + ": QR_CODE: " + text + "\n");
        fs::remove(output);
    }
    const ToolRun shiftJis = run({"encode", "--format", "QR_CODE", "--charset", "Shift_JIS", "-o",
                                  (directory_ / "sjis.png").string(), "A\u00ADB"});
    EXPECT_EQ(shiftJis.status, 2);
    EXPECT_NE(shiftJis.errors.find("U+00AD"), std::string::npos) << shiftJis.errors;
}
