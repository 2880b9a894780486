/*
 * Test helpers that locate test data, read tab-separated tables, decode image files through
 * BarcodeReader, and run shell commands. decodeFile copies each DecodeSettings flag onto a fresh
 * reader before decoding. shellQuote is what lets commandInstalled pass any program name to the
 * shell. runCommand collects a command's standard output and its exit code.
 */
#include "TestSupport.h"

#include "ImageIO.h"
#include "barvik/core/BarcodeReader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace Barvik::Test {

// The directory comes from the BARVIK_TEST_DATA_DIR build macro, and exactly one '/' is inserted
// between it and `relative`.
std::string imagePath(const std::string& relative) { return std::string(BARVIK_TEST_DATA_DIR) + "/" + relative; }

std::vector<std::vector<std::string>> readTable(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    // The first line is always dropped. When the file cannot be opened, this and every later
    // getline fail, so the result is empty.
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> row;
        // Splits only on tabs, so spaces stay inside a field. "a\t\tb" gives "a", "", "b", but a
        // trailing tab adds no empty field.
        for (std::string field; std::getline(fields, field, '\t');)
            row.push_back(field);
        // Blank lines, and lines that start with a tab, are left out.
        if (!row.empty() && !row.front().empty())
            rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<Result> decodeFile(const std::string& path, const DecodeSettings& settings)
{
    const auto image = ImageIO::load(path);
    BarcodeReader reader;
    reader.setTryHarder(settings.tryHarder);
    reader.setTryInverted(settings.tryInverted);
    reader.setAutoRotate(settings.autoRotate);
    reader.setPureBarcode(settings.pureBarcode);
    // An empty list leaves the reader's own default formats in place.
    if (!settings.formats.empty())
        reader.setPossibleFormats(settings.formats);
    // Any image whose channel count is not 1 is handed over as RGB24.
    return reader.Decode(image.pixels, image.width, image.height,
                         image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
}

std::filesystem::path toolPath()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Takes the executable's grandparent folder, then its "barvik" entry. The path is empty when
    // /proc/self/exe cannot be read.
    return error ? std::filesystem::path() : self.parent_path().parent_path() / "barvik";
}

std::string shellQuote(const std::string& argument)
{
    std::string quoted = "'";
    for (char c : argument)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

bool commandInstalled(const std::string& program)
{
    // Both output streams are discarded, so only the exit status tells whether the program was
    // found.
    return std::system(("command -v " + shellQuote(program) + " > /dev/null 2>&1").c_str()) == 0;
}

CommandRun runCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return {-1, {}};
    std::string output;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    const int raw = ::pclose(pipe);
    // When pclose fails or the command ended without a normal exit (for example by a signal), the
    // status is -1.
    return {raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::move(output)};
}

} // namespace Barvik::Test
