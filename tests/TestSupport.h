#pragma once
// Helpers shared by the test files: loading test images and decoding them through the public entry.

#include "barvik/core/BarcodeFormat.h"
#include "barvik/core/DecodeHintType.h"
#include "barvik/core/Result.h"

#include <exception>
#include <optional>
#include <string>

namespace Barvik::Test {

/// Absolute path of a file below tests/images.
std::string imagePath(const std::string& relative);

/// Decodes an image file through BarcodeReader with the given options.
struct DecodeSettings {
    bool tryHarder = false;
    bool tryInverted = false;
    bool autoRotate = false;
    bool pureBarcode = false;
    BarcodeFormatList formats = {};
};
std::optional<Result> decodeFile(const std::string& path, const DecodeSettings& settings);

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
