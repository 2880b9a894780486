#pragma once
// Minimal JSON text building for the tool's output.

#include <string>
#include <string_view>

namespace Barvik::Cli {

/// `text` as a quoted JSON string. Invalid UTF-8 bytes become U+FFFD, so the output is always
/// valid JSON whatever a symbol held.
std::string jsonString(std::string_view text);

} // namespace Barvik::Cli
