#pragma once
// GS1 element strings read from RSS Expanded symbols, "(01)09512345678901(17)251231(10)A1".

#include "barvik/client_result/ExpandedProductParsedResult.h"
#include "barvik/client_result/ResultParser.h"

#include <utility>

namespace Barvik::Client::Result {

/// (application identifier, value) pairs in symbol order.
using ElementStrings = std::vector<std::pair<std::string, std::string>>;

class ExpandedProductResultParser : public ResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;

    /// The reading of already separated element strings. nullptr when a known AI repeats, a
    /// fixed-length AI has a value of the wrong length or kind, or a price with currency is too short.
    static std::unique_ptr<ParsedResult> parseElements(std::string rawText, const ElementStrings& elements);
    /// The element strings of the bracketed text; nullopt when it is not made of "(AI)value" parts.
    static std::optional<ElementStrings> splitBracketedText(std::string_view rawText);
};

} // namespace Barvik::Client::Result
