/*
 * Reads vCard text into an address-book result. parse checks for the BEGIN:VCARD start, then pulls
 * each property with matchVCardPrefixedField. That function finds lines that begin with the
 * property name, collects the ";"-separated parameters, joins folded and soft-broken lines, and
 * decodes either quoted-printable or backslash escapes. Each match is a field whose first element
 * is the value and whose other elements are the raw parameters; toPrimaryValues and toTypes turn
 * these into value and type lists. formatNames reorders structured names only when no FN property
 * exists.
 */
#include "barvik/client_result/ContactParsers.h"

#include "barvik/client_result/Pattern.h"
#include "barvik/client_result/TextHelpers.h"
#include "barvik/common/TextCodec.h"

#include <cstdint>

namespace Barvik::Client::Result {

namespace {

const Pattern& vcardLikeDate()
{
    static const Pattern pattern("[0-9]{4}-?[0-9]{2}-?[0-9]{2}");
    return pattern;
}

const Pattern& unescapedSemicolons()
{
    // Matches one or more semicolons when no backslash stands before the first; escaped "\;" is
    // left alone, and a run such as ";;" becomes a single newline.
    static const Pattern pattern(R"((?<!\\);+)");
    return pattern;
}

// Folded lines; QR Code text carries a bare LF where the card had CR LF.
const Pattern& crLfSpaceTab()
{
    // Removing the match joins a folded line: "ab\r\n c" becomes "abc".
    static const Pattern pattern("\r?\n[ \t]");
    return pattern;
}

const Pattern& newlineEscape()
{
    static const Pattern pattern(R"(\\[nN])");
    return pattern;
}

const Pattern& vcardEscapes()
{
    // Captures the escaped character, so replacing with "$1" drops the backslash: "\," becomes ","
    // and "\\" becomes "\".
    static const Pattern pattern(R"(\\([,;\\]))");
    return pattern;
}

struct FieldStart {
    size_t valueStart;                 // just after the ":"
    std::optional<std::string> params; // text between the first ";" and the ":"
};

// The next property named `prefix` at the start of a line, at or after `from`.
std::optional<FieldStart> findField(std::string_view text, std::string_view prefix, size_t from)
{
    for (size_t lineStart = from; lineStart < text.size();) {
        // A position counts as a line start only at the beginning of the text or just after a
        // newline passed during this search; `from` itself never counts unless it is 0. So
        // resuming inside a value, or at the previous property's line feed, never matches in
        // mid-line.
        const bool atLineStart = lineStart == 0 || (lineStart > from && text[lineStart - 1] == '\n');
        if (atLineStart && TextHelpers::startsWithIgnoreCase(text.substr(lineStart), prefix)) {
            const size_t after = lineStart + prefix.size();
            // The name must be followed directly by ":" or ";", so a search for "N" does not match
            // "NOTE:" or "NICKNAME:".
            if (after < text.size() && text[after] == ':')
                return FieldStart{after + 1, std::nullopt};
            if (after < text.size() && text[after] == ';') {
                // The parameters run to the first colon after the name, even when it lies on a
                // later line; with no colon at all, the line is passed over.
                const size_t colon = text.find(':', after + 1);
                if (colon != std::string_view::npos)
                    return FieldStart{colon + 1, std::string(text.substr(after + 1, colon - after - 1))};
            }
        }
        const size_t newline = text.find('\n', lineStart);
        if (newline == std::string_view::npos)
            return std::nullopt;
        lineStart = newline + 1;
    }
    return std::nullopt;
}

std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    while (true) {
        const size_t found = text.find(separator);
        // When the separator is missing, the whole remaining text is taken, so "a;;b" yields "a",
        // "", "b" and empty text yields one empty piece.
        pieces.emplace_back(text.substr(0, found));
        if (found == std::string_view::npos)
            return pieces;
        text = text.substr(found + 1);
    }
}

void appendFragment(std::vector<uint8_t>& fragment, std::string_view charset, std::string& result)
{
    if (fragment.empty())
        return;
    std::optional<std::string> text;
    // The declared charset is tried first, and UTF-8 is tried when no charset is given or that
    // attempt yields nothing; clearing the fragment lets the next run of escapes start fresh.
    if (!charset.empty())
        text = Common::decodeBytes(fragment, charset);
    if (!text)
        text = Common::decodeBytes(fragment, "UTF-8");
    result += text.value_or("");
    fragment.clear();
}

int hexDigit(char c)
{
    return ResultParser::parseHexDigit(c);
}

OptionalStrings toPrimaryValues(const VCardFields& fields)
{
    if (!fields || fields->empty())
        return std::nullopt;
    std::vector<std::string> values;
    for (const auto& field : *fields)
        if (!field.empty() && !field.front().empty())
            values.push_back(field.front());
    return values;
}

OptionalString toPrimaryValue(const std::optional<VCardField>& field)
{
    if (!field || field->empty())
        return std::nullopt;
    return field->front();
}

OptionalTypes toTypes(const VCardFields& fields)
{
    if (!fields || fields->empty())
        return std::nullopt;
    std::vector<OptionalString> types;
    for (const auto& field : *fields) {
        OptionalString type;
        // The parameters after the value are scanned in order. The first one without "=" (as in
        // "TEL;CELL:") or the first TYPE= one sets the type, so "TYPE=work" gives "work"; others,
        // such as CHARSET=, are passed over.
        for (size_t i = 1; i < field.size(); ++i) {
            const std::string& parameter = field[i];
            const size_t equals = parameter.find('=');
            if (equals == std::string::npos) {
                type = parameter;
                break;
            }
            if (TextHelpers::equalsIgnoreCase(std::string_view(parameter).substr(0, equals), "TYPE")) {
                type = parameter.substr(equals + 1);
                break;
            }
        }
        types.push_back(std::move(type));
    }
    return types;
}

// An absent value counts as date-like, so nothing is reset; "2000-01-31" and "20000131" match,
// while a date with a time does not.
bool isLikeVCardDate(const OptionalString& value) { return !value || vcardLikeDate().matchWhole(*value).has_value(); }

// Structured names "Family;Given;Additional;Prefix;Suffix" become "Prefix Given Additional Family Suffix".
void formatNames(VCardFields& names)
{
    if (!names)
        return;
    // Indices into Family, Given, Additional, Prefix and Suffix, in display order.
    static constexpr int ORDER[] = {3, 1, 2, 0, 4};
    for (auto& field : *names) {
        if (field.empty())
            continue;
        std::vector<std::string_view> components;
        std::string_view rest = field.front();
        // At most four splits are made, so any further semicolons stay in the suffix:
        // "Doe;John;;Dr.;Jr." gives "Dr. John Doe Jr.".
        while (components.size() < 4) {
            const size_t semicolon = rest.find(';');
            if (semicolon == std::string_view::npos)
                break;
            components.push_back(rest.substr(0, semicolon));
            rest = rest.substr(semicolon + 1);
        }
        components.push_back(rest);
        std::string name;
        for (int index : ORDER) {
            if (static_cast<size_t>(index) < components.size() && !components[index].empty()) {
                if (!name.empty())
                    name += ' ';
                name += components[index];
            }
        }
        // The formatted name goes to the front, where toPrimaryValues picks it up; the raw
        // structured value becomes the second element.
        field.insert(field.begin(), TextHelpers::trim(name));
    }
}

} // namespace

VCardFields VCardResultParser::matchVCardPrefixedField(std::string_view prefix, std::string_view rawText, bool trim,
                                                       bool parseFieldDivider)
{
    std::vector<VCardField> matches;
    size_t i = 0;
    const size_t max = rawText.size();
    while (i < max) {
        // Resumes at i, which is either a value start or the previous property's line feed.
        const auto start = findField(rawText, prefix, i);
        if (!start)
            break;
        i = start->valueStart;

        std::vector<std::string> parameters;
        bool quotedPrintable = false;
        std::string charset;
        if (start->params) {
            // Each parameter is kept verbatim for toTypes, while ENCODING=QUOTED-PRINTABLE and
            // CHARSET= also steer decoding; a later CHARSET replaces an earlier one.
            for (auto& parameter : split(*start->params, ';')) {
                const size_t equals = parameter.find('=');
                if (equals != std::string::npos) {
                    const std::string_view key = std::string_view(parameter).substr(0, equals);
                    const std::string_view value = std::string_view(parameter).substr(equals + 1);
                    if (TextHelpers::equalsIgnoreCase(key, "ENCODING") &&
                        TextHelpers::equalsIgnoreCase(value, "QUOTED-PRINTABLE"))
                        quotedPrintable = true;
                    else if (TextHelpers::equalsIgnoreCase(key, "CHARSET"))
                        charset = value;
                }
                parameters.push_back(std::move(parameter));
            }
        }

        const size_t matchStart = i;
        size_t end = std::string_view::npos;
        // The value extends over continuation lines. A line feed followed by a space or tab is a
        // fold, and in quoted-printable values an "=" one or two characters before the line feed
        // (covering "=\r\n") is a soft break.
        while (true) {
            const size_t newline = rawText.find('\n', i);
            if (newline == std::string_view::npos)
                break;
            if (newline + 1 < max && (rawText[newline + 1] == ' ' || rawText[newline + 1] == '\t')) {
                i = newline + 2; // folded line
            } else if (quotedPrintable && ((newline >= matchStart + 1 && rawText[newline - 1] == '=') ||
                                           (newline >= matchStart + 2 && rawText[newline - 2] == '='))) {
                i = newline + 1; // soft line break
            } else {
                end = newline;
                break;
            }
        }
        if (end == std::string_view::npos)
            break; // the last property has no line feed after it
        // An empty value, where the name is directly followed by the line feed, adds no field.
        if (end > matchStart) {
            size_t valueEnd = end;
            // A CR that ends the line belongs to the line break, not to the value.
            if (rawText[valueEnd - 1] == '\r')
                --valueEnd;
            std::string element(rawText.substr(matchStart, valueEnd - matchStart));
            if (trim)
                element = TextHelpers::trim(element);
            if (quotedPrintable) {
                // decodeQuotedPrintable drops CR and LF and an "=" just before them, so soft
                // breaks join lines; the backslash steps below are not applied here.
                element = decodeQuotedPrintable(element, charset);
                if (parseFieldDivider)
                    element = TextHelpers::trim(unescapedSemicolons().replaceAll(element, "\n"));
            } else {
                // Semicolons become newlines before any escapes are undone, so an escaped "\;" is
                // not taken as a divider and ends as ";". Folds are removed next, then "\n"
                // escapes, then the other backslash escapes.
                if (parseFieldDivider)
                    element = TextHelpers::trim(unescapedSemicolons().replaceAll(element, "\n"));
                element = crLfSpaceTab().replaceAll(element, "");
                element = newlineEscape().replaceAll(element, "\n");
                element = vcardEscapes().replaceAll(element, "$1");
            }
            VCardField field;
            field.push_back(std::move(element));
            for (const auto& parameter : parameters)
                field.push_back(parameter);
            matches.push_back(std::move(field));
        }
        // Resuming at the line feed lets findField see the following line as a line start.
        i = end; // the line feed may start the next property
    }
    if (matches.empty())
        return std::nullopt;
    return matches;
}

std::optional<VCardField> VCardResultParser::matchSingleVCardPrefixedField(std::string_view prefix,
                                                                           std::string_view rawText, bool trim,
                                                                           bool parseFieldDivider)
{
    auto fields = matchVCardPrefixedField(prefix, rawText, trim, parseFieldDivider);
    if (!fields || fields->empty())
        return std::nullopt;
    // Only the first match is kept; any others are discarded.
    return std::move(fields->front());
}

std::string VCardResultParser::decodeQuotedPrintable(std::string_view value, std::string_view charset)
{
    std::string result;
    std::vector<uint8_t> fragment;
    const size_t length = value.size();
    for (size_t i = 0; i < length; ++i) {
        const char c = value[i];
        switch (c) {
        case '\r':
        case '\n':
            break;
        case '=':
            // An "=" needs two characters after it. An "=" at the very end, or one followed by CR
            // or LF, is dropped, and an invalid hex pair is skipped together with its "=".
            if (i + 2 < length) {
                const char next = value[i + 1];
                if (next != '\r' && next != '\n') {
                    const int high = hexDigit(next);
                    const int low = hexDigit(value[i + 2]);
                    if (high >= 0 && low >= 0)
                        fragment.push_back(static_cast<uint8_t>((high << 4) + low));
                    i += 2;
                }
            }
            break;
        default:
            // A plain character ends the byte run, which is decoded first so the text keeps its
            // order.
            appendFragment(fragment, charset, result);
            result.push_back(c);
        }
    }
    appendFragment(fragment, charset, result);
    return result;
}

std::unique_ptr<ParsedResult> VCardResultParser::parse(const Barvik::Result& result) const
{
    if (!result.Text() || !TextHelpers::startsWithIgnoreCase(*result.Text(), "BEGIN:VCARD"))
        return nullptr;
    const std::string& text = *result.Text();
    // A formatted FN name takes precedence; structured N names are used, and reordered, only when
    // there is no FN.
    VCardFields names = matchVCardPrefixedField("FN", text, true, false);
    if (!names) {
        names = matchVCardPrefixedField("N", text, true, false);
        formatNames(names);
    }
    OptionalStrings nicknames;
    // Only the first NICKNAME is used, split at every comma, so "Bob,Bobby" gives two nicknames.
    if (const auto nickname = toPrimaryValue(matchSingleVCardPrefixedField("NICKNAME", text, true, false)))
        nicknames = split(*nickname, ',');
    const VCardFields phoneNumbers = matchVCardPrefixedField("TEL", text, true, false);
    const VCardFields emails = matchVCardPrefixedField("EMAIL", text, true, false);
    // NOTE is not trimmed, so its leading and trailing white space is kept.
    OptionalString note = toPrimaryValue(matchSingleVCardPrefixedField("NOTE", text, false, false));
    // ADR and ORG use parseFieldDivider, so their ";"-separated parts become lines.
    const VCardFields addresses = matchVCardPrefixedField("ADR", text, true, true);
    OptionalString org = toPrimaryValue(matchSingleVCardPrefixedField("ORG", text, true, true));
    OptionalString birthday = toPrimaryValue(matchSingleVCardPrefixedField("BDAY", text, true, false));
    // A birthday that is not shaped like a date is dropped.
    if (!isLikeVCardDate(birthday))
        birthday.reset();
    OptionalString title = toPrimaryValue(matchSingleVCardPrefixedField("TITLE", text, true, false));
    const VCardFields urls = matchVCardPrefixedField("URL", text, true, false);
    OptionalString instantMessenger = toPrimaryValue(matchSingleVCardPrefixedField("IMPP", text, true, false));
    OptionalStrings geo;
    if (const auto geoString = toPrimaryValue(matchSingleVCardPrefixedField("GEO", text, true, false))) {
        std::vector<std::string> parts;
        std::string part;
        for (char c : *geoString) {
            // GEO takes either ";" or "," between its parts, and anything other than exactly two
            // parts leaves geo unset: "37.4;-122.1" gives two, "1;2;3" gives none.
            if (c == ';' || c == ',') {
                parts.push_back(std::move(part));
                part.clear();
            } else {
                part.push_back(c);
            }
        }
        parts.push_back(std::move(part));
        if (parts.size() == 2)
            geo = std::move(parts);
    }
    // Each value list and its type list come from the same field list.
    return std::make_unique<AddressBookParsedResult>(
        toPrimaryValues(names), std::move(nicknames), std::nullopt, toPrimaryValues(phoneNumbers),
        toTypes(phoneNumbers), toPrimaryValues(emails), toTypes(emails), std::move(instantMessenger), std::move(note),
        toPrimaryValues(addresses), toTypes(addresses), std::move(org), std::move(birthday), std::move(title),
        toPrimaryValues(urls), std::move(geo));
}

} // namespace Barvik::Client::Result
