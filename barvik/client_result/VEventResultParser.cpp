/*
 * Recognises iCalendar event text and builds a calendar result from it. parse returns nullptr
 * unless the text contains "BEGIN:VEVENT" and has a DTSTART field. Each property is read through
 * small helpers that wrap VCardResultParser's prefixed-field matchers and keep only the first
 * value of each match. A GEO field must read "latitude;longitude" with both parts decimal, or the
 * whole event is rejected. When GEO is missing, both coordinates stay NaN. The organizer and
 * attendee values lose a leading mailto prefix.
 */
#include "barvik/client_result/VEventResultParser.h"

#include "barvik/client_result/CalendarParsedResult.h"
#include "barvik/client_result/ContactParsers.h"
#include "barvik/client_result/TextHelpers.h"

#include <cmath>

namespace Barvik::Client::Result {

namespace {

// The first value of the matched field, or nullopt when nothing matched or the match holds no
// values.
OptionalString matchSingle(std::string_view prefix, std::string_view text)
{
    const auto field = VCardResultParser::matchSingleVCardPrefixedField(prefix, text, true, false);
    if (!field || field->empty())
        return std::nullopt;
    return field->front();
}

// One string per matched field, taken from its first value with the mailto prefix stripped. Gives
// nullopt rather than an empty vector when nothing matched.
OptionalStrings matchAll(std::string_view prefix, std::string_view text)
{
    const auto fields = VCardResultParser::matchVCardPrefixedField(prefix, text, true, false);
    if (!fields || fields->empty())
        return std::nullopt;
    std::vector<std::string> values;
    for (const auto& field : *fields)
        values.push_back(VEventResultParser::stripMailto(field.front()));
    return values;
}

// Whitespace around the number is trimmed first, and a failed parse comes back as nullopt.
std::optional<double> parseCoordinate(std::string_view text)
{
    return TextHelpers::parseDecimal(TextHelpers::trimView(text), true);
}

} // namespace

std::string VEventResultParser::stripMailto(std::string_view s)
{
    if (TextHelpers::startsWith(s, "mailto:") || TextHelpers::startsWith(s, "MAILTO:"))
        s = s.substr(7);
    return std::string(s);
}

std::unique_ptr<ParsedResult> VEventResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text())
        return nullptr;
    const std::string& text = *result.Text();
    // The marker may appear anywhere in the text, not only at its start.
    if (text.find("BEGIN:VEVENT") == std::string::npos)
        return nullptr;
    // DTSTART is the only field the event must have.
    const OptionalString start = matchSingle("DTSTART", text);
    if (!start)
        return nullptr;
    OptionalString organizer = matchSingle("ORGANIZER", text);
    if (organizer)
        organizer = stripMailto(*organizer);

    // NaN marks coordinates that are absent, so callers must test with isnan because NaN never
    // compares equal to itself.
    double latitude = std::nan("");
    double longitude = std::nan("");
    // A GEO field that is present but malformed rejects the whole event instead of just dropping
    // the coordinates. "37.38;-122.08" gives latitude 37.38 and longitude -122.08, while "37.38"
    // returns nullptr.
    if (const OptionalString geo = matchSingle("GEO", text)) {
        const size_t semicolon = geo->find(';');
        if (semicolon == std::string::npos)
            return nullptr;
        const auto parsedLatitude = parseCoordinate(std::string_view(*geo).substr(0, semicolon));
        const auto parsedLongitude = parseCoordinate(std::string_view(*geo).substr(semicolon + 1));
        if (!parsedLatitude || !parsedLongitude)
            return nullptr;
        latitude = *parsedLatitude;
        longitude = *parsedLongitude;
    }
    // The arguments follow the parameter order of CalendarParsedResult::create. organizer is moved
    // because it is not used again.
    return CalendarParsedResult::create(matchSingle("SUMMARY", text), *start, matchSingle("DTEND", text),
                                        matchSingle("DURATION", text), matchSingle("LOCATION", text),
                                        std::move(organizer), matchAll("ATTENDEE", text),
                                        matchSingle("DESCRIPTION", text), latitude, longitude);
}

} // namespace Barvik::Client::Result
