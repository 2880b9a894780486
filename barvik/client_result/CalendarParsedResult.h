#pragma once
// A calendar event. Times are local clock times; an end that cannot be represented (a duration
// running past the year 9999) is absent rather than wrapped around.

#include "barvik/client_result/ParsedResult.h"

#include <chrono>
#include <memory>

namespace Barvik::Client::Result {

/// A local clock time in milliseconds.
using LocalDateTime = std::chrono::local_time<std::chrono::milliseconds>;

class CalendarParsedResult : public ParsedResult {
public:
    /// nullptr when the start, or an end text, is no valid "yyyyMMdd['T'HHmmss['Z']]" date.
    static std::unique_ptr<CalendarParsedResult> create(OptionalString summary, std::string_view startString,
                                                        OptionalString endString, OptionalString durationString,
                                                        OptionalString location, OptionalString organizer,
                                                        OptionalStrings attendees, OptionalString description,
                                                        double latitude, double longitude);

    const OptionalString& Summary() const { return summary_; }
    LocalDateTime Start() const { return start_; }
    bool isStartAllDay() const { return startAllDay_; }
    const std::optional<LocalDateTime>& End() const { return end_; }
    bool isEndAllDay() const { return endAllDay_; }
    const OptionalString& Location() const { return location_; }
    const OptionalString& Organizer() const { return organizer_; }
    const OptionalStrings& Attendees() const { return attendees_; }
    const OptionalString& Description() const { return description_; }
    /// NaN when the event has no position.
    double Latitude() const { return latitude_; }
    double Longitude() const { return longitude_; }

    /// "yyyyMMdd" (midnight), "yyyyMMdd'T'HHmmss" (local) or the same with "Z" (UTC, converted to
    /// local time). nullopt for any other text or an impossible date or time.
    static std::optional<LocalDateTime> parseDate(std::string_view when);
    /// Milliseconds of "P[nW][nD][T[nH][nM][nS]]"; -1 when absent, malformed or too large.
    static int64_t parseDurationMS(const OptionalString& durationString);
    /// The date in the current locale's long form, with the time when not `allDay`.
    static OptionalString format(bool allDay, const std::optional<LocalDateTime>& date);

private:
    CalendarParsedResult() : ParsedResult(ParsedResultType::CALENDAR) {}

    OptionalString summary_;
    LocalDateTime start_{};
    bool startAllDay_ = false;
    std::optional<LocalDateTime> end_;
    bool endAllDay_ = false;
    OptionalString location_;
    OptionalString organizer_;
    OptionalStrings attendees_;
    OptionalString description_;
    double latitude_ = 0;
    double longitude_ = 0;
};

} // namespace Barvik::Client::Result
