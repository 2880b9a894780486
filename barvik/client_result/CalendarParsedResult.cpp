/*
 * Turns iCalendar-style date and duration text into local clock times and builds a calendar result
 * from them. create parses the start with parseDate, then takes the end from the end text or, when
 * there is none, from the start plus parseDurationMS, and finally formats both times with format
 * into the display text. Times are millisecond counts of local clock time. A time ending in "Z" is
 * shifted by the offset of ICU's default zone, and addChecked keeps every shifted or extended time
 * within years 0 to 9999.
 */
#include "barvik/client_result/CalendarParsedResult.h"

#include "barvik/client_result/Pattern.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <charconv>
#include <limits>

namespace Barvik::Client::Result {

namespace {

using std::chrono::milliseconds;

// Milliseconds per week, day, hour, minute and second, in the same order as capture groups 1 to 5
// of durationPattern; parseDurationMS pairs group i+1 with entry i.
constexpr std::array<int64_t, 5> RFC2445_DURATION_FIELD_UNITS = {
    7 * 24 * 60 * 60 * 1000LL, 24 * 60 * 60 * 1000LL, 60 * 60 * 1000LL, 60 * 1000LL, 1000LL,
};

// Dates are written with four-digit years, so every representable time lies in these bounds.
constexpr std::chrono::year MIN_YEAR{0};
constexpr std::chrono::year MAX_YEAR{9999};

const Pattern& durationPattern()
{
    // Built once, on first use. Every part is optional, so a bare "P" matches and yields a
    // duration of 0.
    static const Pattern pattern("P(?:([0-9]+)W)?(?:([0-9]+)D)?(?:T(?:([0-9]+)H)?(?:([0-9]+)M)?(?:([0-9]+)S)?)?");
    return pattern;
}

const Pattern& dateTimePattern()
{
    // The only lengths that can match are 8 (date), 15 (date and time) and 16 (date, time and
    // "Z"), and parseDate picks its case from that length.
    static const Pattern pattern("[0-9]{8}(T[0-9]{6}Z?)?");
    return pattern;
}

// Does no checks of its own; callers pass only offsets inside text that dateTimePattern has
// already matched as digits. For example, digitsAt("12345678", 4, 2) gives 56.
int digitsAt(std::string_view text, size_t offset, size_t count)
{
    int value = 0;
    for (size_t i = 0; i < count; ++i)
        value = value * 10 + (text[offset + i] - '0');
    return value;
}

LocalDateTime minTime() { return LocalDateTime(std::chrono::local_days(MIN_YEAR / 1 / 1)); }

LocalDateTime maxTime()
{
    // The last millisecond of the last day of MAX_YEAR: the start of that day, plus one day, minus
    // 1 ms.
    return LocalDateTime(std::chrono::local_days(MAX_YEAR / 12 / 31)) + std::chrono::days(1) - milliseconds(1);
}

// `time` moved by `delta` ms, or nullopt when that leaves the representable range.
std::optional<LocalDateTime> addChecked(LocalDateTime time, int64_t delta)
{
    int64_t sum = 0;
    // The overflow test comes first because the raw int64 sum could wrap before the range test
    // sees it.
    if (__builtin_add_overflow(time.time_since_epoch().count(), delta, &sum))
        return std::nullopt;
    const LocalDateTime moved{milliseconds(sum)};
    if (moved < minTime() || moved > maxTime())
        return std::nullopt;
    return moved;
}

// The offset of the local time zone from UTC at `utc`, in ms.
std::optional<int64_t> localOffsetAt(LocalDateTime utc)
{
    // A fresh default zone is created on each call and freed by the unique_ptr.
    const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    if (!zone)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    // With local=false the clock value is read as a UTC instant, and the result is the zone's raw
    // offset plus any daylight-saving offset at that instant.
    zone->getOffset(static_cast<UDate>(utc.time_since_epoch().count()), false, rawOffset, dstOffset, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return static_cast<int64_t>(rawOffset) + dstOffset;
}

} // namespace

// Checks the overall shape, then the calendar date, then the clock fields, and shifts only "Z"
// times. Any failure gives nullopt.
std::optional<LocalDateTime> CalendarParsedResult::parseDate(std::string_view when)
{
    if (!dateTimePattern().matchWhole(when))
        return std::nullopt;
    const std::chrono::year_month_day date{std::chrono::year(digitsAt(when, 0, 4)),
                                           std::chrono::month(static_cast<unsigned>(digitsAt(when, 4, 2))),
                                           std::chrono::day(static_cast<unsigned>(digitsAt(when, 6, 2)))};
    // Rejects impossible dates that the pattern lets through, such as month 13 or day 30 of
    // February.
    if (!date.ok())
        return std::nullopt;
    LocalDateTime time{std::chrono::local_days(date)};
    if (when.size() == 8)
        return time;
    // Index 8 holds the "T", so hours, minutes and seconds sit at 9, 11 and 13.
    const int hour = digitsAt(when, 9, 2);
    const int minute = digitsAt(when, 11, 2);
    const int second = digitsAt(when, 13, 2);
    // Hour 24 and second 60 are rejected.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    time += std::chrono::hours(hour) + std::chrono::minutes(minute) + std::chrono::seconds(second);
    // A length of 16 means a trailing "Z". The UTC time gets the local offset added: with an
    // offset of 3600000 ms, T120000Z becomes 13:00 local. A failed zone lookup or an out-of-range
    // result rejects the whole date.
    if (when.size() == 16) {
        const auto offset = localOffsetAt(time);
        if (!offset)
            return std::nullopt;
        return addChecked(time, *offset);
    }
    return time;
}

// Example: "P1DT2H" fills groups 2 and 3, giving 86400000 + 7200000 = 93600000. Absent text, text
// that does not match and any overflow all give -1.
int64_t CalendarParsedResult::parseDurationMS(const OptionalString& durationString)
{
    if (!durationString)
        return -1;
    const auto match = durationPattern().matchWhole(*durationString);
    if (!match)
        return -1;
    int64_t durationMS = 0;
    for (size_t i = 0; i < RFC2445_DURATION_FIELD_UNITS.size(); ++i) {
        const auto& group = match->groups[i + 1];
        if (!group)
            continue;
        int32_t count = 0;
        // Parsing into int32 fails for counts above 2147483647, and those give -1. The int64
        // product and running sum are also overflow-checked.
        const auto [end, error] = std::from_chars(group->data(), group->data() + group->size(), count);
        int64_t part = 0;
        if (error != std::errc() || end != group->data() + group->size() ||
            __builtin_mul_overflow(static_cast<int64_t>(count), RFC2445_DURATION_FIELD_UNITS[i], &part) ||
            __builtin_add_overflow(durationMS, part, &durationMS))
            return -1;
    }
    return durationMS;
}

OptionalString CalendarParsedResult::format(bool allDay, const std::optional<LocalDateTime>& date)
{
    if (!date)
        return std::nullopt;
    const icu::Locale locale = icu::Locale::getDefault();
    std::unique_ptr<icu::DateFormat> formatter(
        allDay ? icu::DateFormat::createDateInstance(icu::DateFormat::kFull, locale)
               : icu::DateFormat::createDateTimeInstance(icu::DateFormat::kFull, icu::DateFormat::kMedium, locale));
    if (!formatter)
        return std::nullopt;
    // The value already is local clock time: format it without any further zone shift.
    formatter->adoptTimeZone(icu::TimeZone::createTimeZone("Etc/UTC"));
    icu::UnicodeString text;
    // The local clock count is passed as the UDate, and the UTC zone set above keeps it unshifted.
    formatter->format(static_cast<UDate>(date->time_since_epoch().count()), text);
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

std::unique_ptr<CalendarParsedResult> CalendarParsedResult::create(OptionalString summary,
                                                                   std::string_view startString,
                                                                   OptionalString endString,
                                                                   OptionalString durationString,
                                                                   OptionalString location, OptionalString organizer,
                                                                   OptionalStrings attendees,
                                                                   OptionalString description, double latitude,
                                                                   double longitude)
{
    // The start is required: bad start text yields no result at all.
    const auto start = parseDate(startString);
    if (!start)
        return nullptr;
    std::unique_ptr<CalendarParsedResult> result(new CalendarParsedResult());
    result->start_ = *start;
    // End text wins over a duration. A missing, malformed or overflowing duration (-1), or an end
    // past the year range, just leaves the end absent.
    if (!endString) {
        const int64_t durationMS = parseDurationMS(durationString);
        if (durationMS >= 0)
            result->end_ = addChecked(*start, durationMS);
    } else {
        // Unlike a bad duration, end text that is present but invalid rejects the whole result.
        result->end_ = parseDate(*endString);
        if (!result->end_)
            return nullptr;
    }
    // The all-day flags come only from an 8-character text, so an end computed from a duration is
    // never all-day.
    result->startAllDay_ = startString.size() == 8;
    result->endAllDay_ = endString && endString->size() == 8;
    result->summary_ = std::move(summary);
    result->location_ = std::move(location);
    result->organizer_ = std::move(organizer);
    result->attendees_ = std::move(attendees);
    result->description_ = std::move(description);
    result->latitude_ = latitude;
    result->longitude_ = longitude;

    // The display text lists summary, start, end, location, organizer, attendees and description
    // in that order; maybeAppend receives each optional as it stands, absent or not.
    std::string& text = result->displayResultValue_;
    maybeAppend(result->summary_, text);
    maybeAppend(format(result->startAllDay_, result->start_), text);
    maybeAppend(format(result->endAllDay_, result->end_), text);
    maybeAppend(result->location_, text);
    maybeAppend(result->organizer_, text);
    maybeAppend(result->attendees_, text);
    maybeAppend(result->description_, text);
    return result;
}

} // namespace Barvik::Client::Result
