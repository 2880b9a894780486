#pragma once
// Minimal JSON and CSV text building for the tool's output.

#include <string>
#include <string_view>
#include <vector>

namespace Barvik::Cli {

/// `text` as a quoted JSON string. Invalid UTF-8 bytes become U+FFFD, so the output is always
/// valid JSON whatever a symbol held.
std::string jsonString(std::string_view text);

/// One CSV record (RFC 4180): fields with a comma, quote or line break are quoted, quotes doubled;
/// ends with CRLF.
std::string csvRow(const std::vector<std::string>& fields);

} // namespace Barvik::Cli
