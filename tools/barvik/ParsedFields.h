#pragma once
// What the content parsers made of a decoded text, as named fields for the tool's output.

#include "barvik/core/Result.h"

#include <string>
#include <variant>
#include <vector>

namespace Barvik::Cli {

struct ParsedField {
    std::string key;
    /// Text, list of texts (absent entries as empty texts), flag, or number.
    std::variant<std::string, std::vector<std::string>, bool, double> value;
};

/// "type" first, then the present fields of the parsed result, then "display".
std::vector<ParsedField> parsedFields(const Result& result);
/// The fields as one JSON object.
std::string parsedJson(const Result& result);
/// The fields as indented "key: value" lines, each ending in a line feed.
std::string parsedText(const Result& result);

} // namespace Barvik::Cli
