#pragma once
// iCalendar events ("BEGIN:VEVENT" ... "DTSTART:...").

#include "barvik/client_result/ResultParser.h"

namespace Barvik::Client::Result {

class VEventResultParser : public ResultParser {
public:
    std::unique_ptr<ParsedResult> parse(const Barvik::Result& result) const override;
    /// Without a leading "mailto:" or "MAILTO:".
    static std::string stripMailto(std::string_view s);
};

} // namespace Barvik::Client::Result
