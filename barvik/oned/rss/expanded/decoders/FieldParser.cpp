/*
 * Splits general-purpose text into (identifier, value) pairs. identify tries each identifier
 * length in turn against a table of known value lengths. The loop cuts one field at a time from
 * the front of the text until nothing more can be identified or a field is cut short. Fixed-length
 * values need their full length, while variable ones take what remains up to their maximum.
 */
#include "barvik/oned/rss/expanded/decoders/FieldParser.h"

#include <algorithm>
#include <array>

namespace Barvik::OneD::RSS::Expanded::Decoders::FieldParser {
namespace {

// One known identifier and the number of characters its value takes.
struct FieldLength {
    std::string_view key;
    bool variable;
    int length; // the fixed length, or the maximum of a variable one
};

constexpr FieldLength fixed(std::string_view key, int length) { return {key, false, length}; }
constexpr FieldLength variable(std::string_view key, int length) { return {key, true, length}; }

// This table is searched first. No key in it is the start of a key in a longer table, so the
// search order never hides a longer identifier.
constexpr std::array TWO_DIGIT_DATA_LENGTH = {
    fixed("00", 18),    fixed("01", 14),    fixed("02", 14),    variable("10", 20), fixed("11", 6),
    fixed("12", 6),     fixed("13", 6),     fixed("15", 6),     fixed("17", 6),     fixed("20", 2),
    variable("21", 20), variable("22", 29), variable("30", 8),  variable("37", 8),  variable("90", 30),
    variable("91", 30), variable("92", 30), variable("93", 30), variable("94", 30), variable("95", 30),
    variable("96", 30), variable("97", 30), variable("98", 30), variable("99", 30),
};

constexpr std::array THREE_DIGIT_DATA_LENGTH = {
    variable("240", 30), variable("241", 30), variable("242", 6),  variable("250", 30), variable("251", 30),
    variable("253", 17), variable("254", 20), variable("400", 30), variable("401", 30), fixed("402", 17),
    variable("403", 30), fixed("410", 13),    fixed("411", 13),    fixed("412", 13),    fixed("413", 13),
    fixed("414", 13),    variable("420", 20), variable("421", 15), fixed("422", 3),     variable("423", 15),
    fixed("424", 3),     fixed("425", 3),     fixed("426", 3),
};

// Keyed by the first three digits; the fourth digit belongs to the identifier.
constexpr std::array THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH = {
    fixed("310", 6),     fixed("311", 6),     fixed("312", 6),     fixed("313", 6),     fixed("314", 6),
    fixed("315", 6),     fixed("316", 6),     fixed("320", 6),     fixed("321", 6),     fixed("322", 6),
    fixed("323", 6),     fixed("324", 6),     fixed("325", 6),     fixed("326", 6),     fixed("327", 6),
    fixed("328", 6),     fixed("329", 6),     fixed("330", 6),     fixed("331", 6),     fixed("332", 6),
    fixed("333", 6),     fixed("334", 6),     fixed("335", 6),     fixed("336", 6),     fixed("340", 6),
    fixed("341", 6),     fixed("342", 6),     fixed("343", 6),     fixed("344", 6),     fixed("345", 6),
    fixed("346", 6),     fixed("347", 6),     fixed("348", 6),     fixed("349", 6),     fixed("350", 6),
    fixed("351", 6),     fixed("352", 6),     fixed("353", 6),     fixed("354", 6),     fixed("355", 6),
    fixed("356", 6),     fixed("357", 6),     fixed("360", 6),     fixed("361", 6),     fixed("362", 6),
    fixed("363", 6),     fixed("364", 6),     fixed("365", 6),     fixed("366", 6),     fixed("367", 6),
    fixed("368", 6),     fixed("369", 6),     variable("390", 15), variable("391", 18), variable("392", 15),
    variable("393", 18), variable("703", 30),
};

// Reached only when neither three-digit table matches, as for "8001...".
constexpr std::array FOUR_DIGIT_DATA_LENGTH = {
    fixed("7001", 13),    variable("7002", 30), fixed("7003", 10),    fixed("8001", 14),    variable("8002", 20),
    variable("8003", 30), variable("8004", 30), fixed("8005", 6),     fixed("8006", 18),    variable("8007", 30),
    variable("8008", 12), fixed("8018", 18),    variable("8020", 25), fixed("8100", 6),     fixed("8101", 10),
    fixed("8102", 2),     variable("8110", 70), variable("8200", 70),
};

// Fails the build when an entry is added or dropped without these counts being changed to match.
static_assert(TWO_DIGIT_DATA_LENGTH.size() == 24 && THREE_DIGIT_DATA_LENGTH.size() == 23 &&
              THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH.size() == 57 && FOUR_DIGIT_DATA_LENGTH.size() == 18);

template <size_t N>
const FieldLength* lookUp(const std::array<FieldLength, N>& table, std::string_view key)
{
    // A plain linear search, since each table holds at most 57 entries.
    const auto found = std::find_if(table.begin(), table.end(), [&](const FieldLength& entry) { return entry.key == key; });
    return found == table.end() ? nullptr : &*found;
}

// The entry and identifier length of the field at the start of `raw`, or nullptr.
const FieldLength* identify(std::string_view raw, size_t& aiSize)
{
    if (raw.size() < 2)
        return nullptr;
    // aiSize is set before each lookup so that it holds the matched length on return; after a
    // nullptr return its value has no meaning.
    aiSize = 2;
    if (const auto* entry = lookUp(TWO_DIGIT_DATA_LENGTH, raw.substr(0, 2)))
        return entry;
    if (raw.size() < 3)
        return nullptr;
    aiSize = 3;
    if (const auto* entry = lookUp(THREE_DIGIT_DATA_LENGTH, raw.substr(0, 3)))
        return entry;
    // Only the first three characters are compared, so the fourth character is not checked:
    // "3103..." and "3109..." both match "310".
    aiSize = 4;
    if (const auto* entry = lookUp(THREE_DIGIT_PLUS_DIGIT_DATA_LENGTH, raw.substr(0, 3)))
        return entry;
    if (raw.size() < 4)
        return nullptr;
    return lookUp(FOUR_DIGIT_DATA_LENGTH, raw.substr(0, 4));
}

} // namespace

std::optional<ApplicationIdentifierFields> parseFieldsInGeneralPurpose(std::string_view rawInformation)
{
    ApplicationIdentifierFields fields;
    std::string_view raw = rawInformation;
    size_t aiSize = 0;
    // identify returns nullptr for fewer than two characters, so an empty remainder ends the loop.
    while (const FieldLength* entry = identify(raw, aiSize)) {
        const size_t length = static_cast<size_t>(entry->length);
        // A three-digit-plus-digit identifier may lack its fourth digit.
        if (raw.size() < aiSize || (!entry->variable && raw.size() < aiSize + length))
            break;
        // Examples: "3103001234" matches 310 with aiSize 4 and fixed length 6, giving ("3103",
        // "001234") and an empty remainder. "10ABC" gives ("10", "ABC"), since variable 10 allows
        // up to 20 characters.
        const size_t fieldEnd = std::min(raw.size(), aiSize + length);
        fields.push_back({std::string(raw.substr(0, aiSize)), std::string(raw.substr(aiSize, fieldEnd - aiSize))});
        raw.remove_prefix(fieldEnd);
    }
    // Empty input or an unknown first identifier gives nullopt, so decodeAllCodes appends nothing
    // for that text.
    if (fields.empty())
        return std::nullopt;
    return fields;
}

} // namespace Barvik::OneD::RSS::Expanded::Decoders::FieldParser
