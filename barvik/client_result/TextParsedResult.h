/*
 * Wraps text that matched no other format, with an optional language; its display value is the
 * text itself, or empty when there is none.
 */
#pragma once
// Text that follows no known convention.

#include "barvik/client_result/ParsedResult.h"

namespace Barvik::Client::Result {

class TextParsedResult : public ParsedResult {
public:
    TextParsedResult(OptionalString text, OptionalString language)
        : ParsedResult(ParsedResultType::TEXT), text_(std::move(text)), language_(std::move(language))
    {
        displayResultValue_ = text_.value_or("");
    }
    const OptionalString& Text() const { return text_; }
    const OptionalString& Language() const { return language_; }

private:
    OptionalString text_;
    OptionalString language_;
};

} // namespace Barvik::Client::Result
