/*
 * Reduces a character-set name to the lower-case letters and digits that the alias tables are
 * keyed by, so names written differently compare equal.
 */
#include "barvik/common/charset/CharsetName.h"

namespace Barvik::Common::Charset {

std::string normalizedName(std::string_view name)
{
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string result;
    // A zero is dropped only when a non-digit comes before it and a digit after it, so "IBM-0437"
    // gives "ibm437" while "ISO-8859-10" gives "iso885910".
    bool afterDigit = false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            result.push_back(static_cast<char>(c - 'A' + 'a'));
            afterDigit = false;
        } else if (c >= 'a' && c <= 'z') {
            result.push_back(c);
            afterDigit = false;
        } else if (c == '0') {
            // A zero that leads a number ("ibm-0437") does not count.
            if (afterDigit || i + 1 == name.size() || !isDigit(name[i + 1]))
                result.push_back(c);
        } else if (isDigit(c)) {
            result.push_back(c);
            afterDigit = true;
        } else {
            afterDigit = false;
        }
    }
    return result;
}

} // namespace Barvik::Common::Charset
