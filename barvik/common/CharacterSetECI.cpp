/*
 * Builds the character-set ECI table from a constexpr list of registrations and answers lookups by
 * value or by name. Each registration becomes one CharacterSetECI at the same index of a constexpr
 * array, carrying its first name as the encoding name. A lazily built pair of maps then indexes
 * those entries by value and by every non-empty name. Lookups return pointers into that static
 * array, so they stay valid for the rest of the process.
 */
#include "barvik/common/CharacterSetECI.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>
#include <string>

namespace Barvik::Common {

namespace {

// Slot 0 doubles as the encoding name handed to the entry; the other slots are extra lookup
// aliases.
struct Registration {
    int value;
    std::array<std::string_view, 4> names; // first = encoding name; unused slots empty
};

// The AIM ECI assignments, in registration order. A name registered again later moves to the
// later value, so "ISO-8859-1" ends at 3, "CP437" at 2 and "US-ASCII" at 170.
constexpr std::array REGISTRATIONS{
    Registration{0, {"CP437"}},
    Registration{1, {"ISO-8859-1", "ISO8859_1"}},
    Registration{2, {"CP437"}},
    Registration{3, {"ISO-8859-1", "ISO8859_1"}},
    Registration{4, {"ISO-8859-2", "ISO8859_2"}},
    Registration{5, {"ISO-8859-3", "ISO8859_3"}},
    Registration{6, {"ISO-8859-4", "ISO8859_4"}},
    Registration{7, {"ISO-8859-5", "ISO8859_5"}},
    Registration{8, {"ISO-8859-6", "ISO8859_6"}},
    Registration{9, {"ISO-8859-7", "ISO8859_7"}},
    Registration{10, {"ISO-8859-8", "ISO8859_8"}},
    Registration{11, {"ISO-8859-9", "ISO8859_9"}},
    Registration{12, {"ISO-8859-10", "ISO8859_10"}},
    Registration{13, {"ISO-8859-11", "ISO8859_11"}},
    Registration{15, {"ISO-8859-13", "ISO8859_13"}},
    Registration{16, {"ISO-8859-14", "ISO8859_14"}},
    Registration{17, {"ISO-8859-15", "ISO8859_15"}},
    Registration{18, {"ISO-8859-16", "ISO8859_16"}},
    Registration{20, {"SJIS", "Shift_JIS"}},
    Registration{21, {"WINDOWS-1250", "CP1250"}},
    Registration{22, {"WINDOWS-1251", "CP1251"}},
    Registration{23, {"WINDOWS-1252", "CP1252"}},
    Registration{24, {"WINDOWS-1256", "CP1256"}},
    Registration{25, {"UTF-16BE", "UNICODEBIG"}},
    Registration{26, {"UTF-8", "UTF8"}},
    Registration{27, {"US-ASCII"}},
    Registration{170, {"US-ASCII"}},
    Registration{28, {"BIG5"}},
    Registration{29, {"GB18030", "GB2312", "EUC_CN", "GBK"}},
    Registration{30, {"EUC-KR", "EUC_KR"}},
};

// CharacterSetECI has no default constructor, so the array cannot be filled by assignment; the
// index pack builds each element in place. ENTRIES[i] therefore always matches REGISTRATIONS[i],
// and Maps relies on that.
constexpr std::array<CharacterSetECI, REGISTRATIONS.size()> makeEntries()
{
    return [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<CharacterSetECI, sizeof...(I)>{
            CharacterSetECI(REGISTRATIONS[I].value, REGISTRATIONS[I].names[0])...};
    }(std::make_index_sequence<REGISTRATIONS.size()>{});
}

constexpr std::array<CharacterSetECI, REGISTRATIONS.size()> ENTRIES = makeEntries();

struct Maps {
    std::map<int, const CharacterSetECI*> valueToEci;
    std::map<std::string_view, const CharacterSetECI*> nameToEci; // exact, case-sensitive keys

    // Entries are inserted in registration order through operator[], which overwrites an existing
    // key. A repeated name therefore ends up pointing at its last registration, for example
    // "CP437" at value 2 rather than 0.
    Maps()
    {
        for (size_t i = 0; i < REGISTRATIONS.size(); ++i) {
            valueToEci[REGISTRATIONS[i].value] = &ENTRIES[i];
            for (std::string_view name : REGISTRATIONS[i].names) {
                // Unused slots of a registration are empty views; skipping them keeps them out of
                // the name map.
                if (!name.empty())
                    nameToEci[name] = &ENTRIES[i];
            }
        }
    }
};

// A function-local static is initialised once, on the first lookup, even when the first calls come
// from several threads.
const Maps& maps()
{
    static const Maps instance;
    return instance;
}

} // namespace

const CharacterSetECI* CharacterSetECI::getCharacterSetECIByValue(int value)
{
    // Values outside the character-set range are rejected before the map is searched.
    if (value < 0 || value >= 900)
        return nullptr;
    const auto& valueToEci = maps().valueToEci;
    const auto found = valueToEci.find(value);
    return found == valueToEci.end() ? nullptr : found->second;
}

const CharacterSetECI* CharacterSetECI::getCharacterSetECIByName(std::string_view name)
{
    // Upper-cased, then matched exactly: mixed-case registrations such as "Shift_JIS" are
    // therefore only reachable through their upper-case twins ("SJIS").
    std::string upper(name);
    // Only a to z are changed; every other byte passes through untouched, without locale rules.
    // For example, "utf-8" becomes "UTF-8" and finds ECI 26.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; });
    const auto& nameToEci = maps().nameToEci;
    const auto found = nameToEci.find(upper);
    return found == nameToEci.end() ? nullptr : found->second;
}

} // namespace Barvik::Common
