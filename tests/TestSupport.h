#pragma once
// Helpers shared by the test files: loading test images and decoding them through the public entry.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Result.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Barvik::Test {

/// Absolute path of a file below tests/images.
std::string imagePath(const std::string& relative);

/// The rows after the header line of a tab-separated table, split into fields; rows with an
/// empty first field are skipped, and a missing file gives no rows.
std::vector<std::vector<std::string>> readTable(const std::string& path);

/// Decodes an image file through BarcodeReader with the given options.
struct DecodeSettings {
    bool tryHarder = false;
    bool tryInverted = false;
    bool autoRotate = false;
    bool pureBarcode = false;
    BarcodeFormatList formats = {};
};
std::optional<Result> decodeFile(const std::string& path, const DecodeSettings& settings);

/// The `barvik` tool of this build (next to the test executable's folder); empty when unknown.
std::filesystem::path toolPath();

/// `argument` quoted for the shell.
std::string shellQuote(const std::string& argument);

/// Whether `program` is on the PATH.
bool commandInstalled(const std::string& program);

/// Runs `command` through the shell: its exit status (-1 when it could not run or did not exit)
/// and what it wrote to standard output.
struct CommandRun {
    int status;
    std::string output;
};
CommandRun runCommand(const std::string& command);

/// The message of the exception `f` throws, or "<no exception>".
template <typename F>
std::string messageOf(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace Barvik::Test
