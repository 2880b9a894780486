// The character modes of the Aztec bit stream: five code tables with shifts and latches, binary
// shift runs, and the flag FLG(n) that carries FNC1 or an ECI designator.

#include "barvik/aztec/decoder/Decoder.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/EciTextBuilder.h"

#include <array>
#include <string_view>

namespace Barvik::Aztec::Internal {
namespace {

enum class Table { UPPER, LOWER, MIXED, DIGIT, PUNCT, BINARY };

// An entry starting with "CTRL_" changes the table: its sixth character names the target, its
// seventh is L for a latch or S for a shift of one character. "CTRL_BS" opens a binary run.
constexpr std::array<std::string_view, 32> UPPER_TABLE{
    "CTRL_PS", " ", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
    "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "CTRL_LL", "CTRL_ML", "CTRL_DL", "CTRL_BS"};
constexpr std::array<std::string_view, 32> LOWER_TABLE{
    "CTRL_PS", " ", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",
    "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "CTRL_US", "CTRL_ML", "CTRL_DL", "CTRL_BS"};
constexpr std::array<std::string_view, 32> MIXED_TABLE{
    "CTRL_PS", " ", "\x01", "\x02", "\x03", "\x04", "\x05", "\x06", "\x07", "\b", "\t", "\n", "\x0B", "\f",
    "\r", "\x1B", "\x1C", "\x1D", "\x1E", "\x1F", "@", "\\", "^", "_", "`", "|", "~", "\x7F",
    "CTRL_LL", "CTRL_UL", "CTRL_PL", "CTRL_BS"};
// Code 0 is the flag FLG(n), handled apart.
constexpr std::array<std::string_view, 32> PUNCT_TABLE{
    "", "\r", "\r\n", ". ", ", ", ": ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*",
    "+", ",", "-", ".", "/", ":", ";", "<", "=", ">", "?", "[", "]", "{", "}", "CTRL_UL"};
constexpr std::array<std::string_view, 16> DIGIT_TABLE{
    "CTRL_PS", " ", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", ".", "CTRL_UL", "CTRL_US"};

constexpr int FLAG_CODE = 0;
constexpr char GROUP_SEPARATOR = '\x1D';

std::string_view tableEntry(Table table, int code)
{
    const auto index = static_cast<size_t>(code);
    switch (table) {
    case Table::UPPER: return UPPER_TABLE[index];
    case Table::LOWER: return LOWER_TABLE[index];
    case Table::MIXED: return MIXED_TABLE[index];
    case Table::DIGIT: return DIGIT_TABLE[index];
    default: return PUNCT_TABLE[index];
    }
}

Table tableByLetter(char letter)
{
    switch (letter) {
    case 'L': return Table::LOWER;
    case 'P': return Table::PUNCT;
    case 'M': return Table::MIXED;
    case 'D': return Table::DIGIT;
    case 'B': return Table::BINARY;
    default: return Table::UPPER;
    }
}

} // namespace

std::optional<std::string> Decoder::highLevelDecode(const Common::BitArray& correctedBits)
{
    const int end = correctedBits.Size();
    Table latchTable = Table::UPPER;
    Table shiftTable = Table::UPPER;
    // Without an ECI a byte n is U+n; after one the bytes go through its character set.
    Common::EciTextBuilder text;
    int index = 0;
    while (index < end) {
        if (shiftTable == Table::BINARY) {
            if (end - index < 5)
                break;
            int length = readCode(correctedBits, index, 5);
            index += 5;
            if (length == 0) {
                if (end - index < 11)
                    break;
                length = readCode(correctedBits, index, 11) + 31;
                index += 11;
            }
            for (int i = 0; i < length; ++i) {
                if (end - index < 8) {
                    index = end; // the run outlasts the data: end quietly
                    break;
                }
                text.appendByte(static_cast<uint8_t>(readCode(correctedBits, index, 8)));
                index += 8;
            }
            shiftTable = latchTable;
            continue;
        }

        const int size = shiftTable == Table::DIGIT ? 4 : 5;
        if (end - index < size)
            break;
        const int code = readCode(correctedBits, index, size);
        index += size;

        if (shiftTable == Table::PUNCT && code == FLAG_CODE) {
            // FLG(n): n = 0 is FNC1, 1-6 the digit count of an ECI designator, 7 is reserved.
            if (end - index < 3)
                break;
            const int digits = readCode(correctedBits, index, 3);
            index += 3;
            if (digits == 7)
                return std::nullopt;
            if (digits == 0) {
                // FNC1 first in the symbol marks GS1 data; elsewhere it separates fields.
                if (!text.empty())
                    text.appendByte(static_cast<uint8_t>(GROUP_SEPARATOR));
            } else {
                if (end - index < 4 * digits)
                    break;
                int eciValue = 0;
                for (int i = 0; i < digits; ++i) {
                    const int digit = readCode(correctedBits, index, 4) - 2;
                    index += 4;
                    if (digit < 0 || digit > 9)
                        return std::nullopt;
                    eciValue = eciValue * 10 + digit;
                }
                const Common::CharacterSetECI* eci = Common::CharacterSetECI::getCharacterSetECIByValue(eciValue);
                if (eci == nullptr)
                    return std::nullopt;
                text.setCharacterSet(eci->EncodingName());
            }
            shiftTable = latchTable;
            continue;
        }

        const std::string_view entry = tableEntry(shiftTable, code);
        if (entry.starts_with("CTRL_")) {
            shiftTable = tableByLetter(entry[5]);
            if (entry[6] == 'L')
                latchTable = shiftTable;
        } else {
            text.appendBytes(entry);
            shiftTable = latchTable;
        }
    }
    return text.finish();
}

} // namespace Barvik::Aztec::Internal
