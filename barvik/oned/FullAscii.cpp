/*
 * Turns Full ASCII text into plain characters: a character that is not a shift passes through,
 * each shift joins the character after it into one character by offset arithmetic, and any pair
 * outside the table fails the whole text.
 */
#include "barvik/oned/FullAscii.h"

namespace Barvik::OneD {
namespace {

// The character a shift pair stands for, or -1.
int decodePair(char shift, char next, const FullAsciiShifts& shifts)
{
    // Branches test plus, dollar and percent; any other shift is treated as slash, since the
    // caller passes only the four shifts: +A is 65 + 32 = 97 ('a'), /A is 65 - 32 = 33 ('!').
    if (shift == shifts.plus)
        return next >= 'A' && next <= 'Z' ? next + 32 : -1;
    if (shift == shifts.dollar)
        return next >= 'A' && next <= 'Z' ? next - 64 : -1;
    // %A is 65 - 38 = 27, %F is 70 - 11 = 59 (';'), %K is 75 + 16 = 91 ('['), %P is 80 + 43 = 123
    // ('{').
    if (shift == shifts.percent) {
        if (next >= 'A' && next <= 'E')
            return next - 38;
        if (next >= 'F' && next <= 'J')
            return next - 11;
        if (next >= 'K' && next <= 'O')
            return next + 16;
        if (next >= 'P' && next <= 'T')
            return next + 43;
        if (next == 'U')
            return 0;
        if (next == 'V')
            return '@';
        if (next == 'W')
            return '`';
        return -1;
    }
    // slash
    if (next >= 'A' && next <= 'O')
        return next - 32;
    return next == 'Z' ? ':' : -1;
}

} // namespace

std::optional<std::string> decodeFullAscii(std::string_view encoded, FullAsciiShifts shifts)
{
    std::string decoded;
    decoded.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c != shifts.dollar && c != shifts.percent && c != shifts.slash && c != shifts.plus) {
            decoded.push_back(c);
            continue;
        }
        if (i + 1 >= encoded.size())
            return std::nullopt;
        // ++i consumes the partner, so it is never copied as a plain character.
        const int decodedChar = decodePair(c, encoded[++i], shifts);
        if (decodedChar < 0)
            return std::nullopt;
        decoded.push_back(static_cast<char>(decodedChar)); // always below 128: one UTF-8 byte
    }
    return decoded;
}

} // namespace Barvik::OneD
