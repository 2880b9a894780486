/*
 * Names the character set of a byte string. An explicit CHARACTER_SET hint wins; otherwise one
 * scan follows UTF-8, ISO-8859-1 and Shift_JIS together, dropping each at the first byte it cannot
 * hold while counting evidence: multi-byte UTF-8 characters, runs of half-width katakana and of
 * double-byte characters, and Latin-1 symbol bytes. The survivors are then ranked by that
 * evidence, and the platform default is returned when none survives.
 */
#include "barvik/common/StringUtils.h"


namespace Barvik::Common::StringUtils {

std::string guessEncoding(std::span<const uint8_t> bytes, const DecodeHints* hints)
{
    std::optional<std::string> characterSet;
    if (hints != nullptr) {
        // Only a hint holding a string counts; a hint of another type falls through to detection.
        const auto hint = hints->find(DecodeHintType::CHARACTER_SET);
        if (hint != hints->end()) {
            if (const auto* name = std::get_if<std::string>(&hint->second))
                characterSet = *name;
        }
    }
    return guessEncoding(bytes, characterSet);
}

std::string guessEncoding(std::span<const uint8_t> bytes, const std::optional<std::string>& characterSet)
{
    // The hint is returned as given, without checking the bytes against it.
    if (characterSet)
        return *characterSet;

    // Three candidates are followed in one pass; each is ruled out by a byte it cannot contain.
    const size_t length = bytes.size();
    bool canBeISO88591 = true;
    bool canBeShiftJIS = true;
    bool canBeUTF8 = true;
    int utf8BytesLeft = 0;
    size_t utf2BytesChars = 0;
    size_t utf3BytesChars = 0;
    size_t utf4BytesChars = 0;
    int sjisBytesLeft = 0;
    size_t sjisKatakanaChars = 0;
    size_t sjisCurKatakanaWordLength = 0;
    size_t sjisCurDoubleBytesWordLength = 0;
    size_t sjisMaxKatakanaWordLength = 0;
    size_t sjisMaxDoubleBytesWordLength = 0;
    size_t isoHighOther = 0;

    // The length > 3 test means a buffer of just the three marker bytes is not counted as having
    // one.
    const bool utf8bom = length > 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;

    // The scan stops as soon as all three candidates are ruled out.
    for (size_t i = 0; i < length && (canBeISO88591 || canBeShiftJIS || canBeUTF8); ++i) {
        const int value = bytes[i];

        if (canBeUTF8) {
            // utf8BytesLeft is the number of continuation bytes the current lead byte still owes;
            // each must have its top bit set.
            if (utf8BytesLeft > 0) {
                if ((value & 0x80) == 0)
                    canBeUTF8 = false;
                else
                    --utf8BytesLeft;
            } else if ((value & 0x80) != 0) {
                // The lead byte's run of high 1 bits sets the count: 110xxxxx owes 1, 1110xxxx
                // owes 2 (0xE3 owes 2), 11110xxx owes 3; 10xxxxxx with nothing owed and 11111xxx
                // rule UTF-8 out.
                if ((value & 0x40) == 0) {
                    canBeUTF8 = false;
                } else {
                    ++utf8BytesLeft;
                    if ((value & 0x20) == 0) {
                        ++utf2BytesChars;
                    } else {
                        ++utf8BytesLeft;
                        if ((value & 0x10) == 0) {
                            ++utf3BytesChars;
                        } else {
                            ++utf8BytesLeft;
                            if ((value & 0x08) == 0)
                                ++utf4BytesChars;
                            else
                                canBeUTF8 = false;
                        }
                    }
                }
            }
        }

        if (canBeISO88591) {
            // Bytes 0x80 to 0x9F rule Latin-1 out; 0xA0 to 0xBF, 0xD7 and 0xF7 are counted as
            // symbol bytes for the ranking below.
            if (value > 0x7F && value < 0xA0)
                canBeISO88591 = false;
            else if (value > 0x9F && (value < 0xC0 || value == 0xD7 || value == 0xF7))
                ++isoHighOther;
        }

        if (canBeShiftJIS) {
            if (sjisBytesLeft > 0) {
                // A trail byte must lie in 0x40 to 0xFC and not be 0x7F.
                if (value < 0x40 || value == 0x7F || value > 0xFC)
                    canBeShiftJIS = false;
                else
                    --sjisBytesLeft;
            } else if (value == 0x80 || value == 0xA0 || value > 0xEF) {
                canBeShiftJIS = false;
            } else if (value > 0xA0 && value < 0xE0) {
                // Half-width katakana.
                ++sjisKatakanaChars;
                // Runs count consecutive characters of one kind: a katakana ends any double-byte
                // run, a double-byte character ends any katakana run, and an ASCII byte ends both.
                sjisCurDoubleBytesWordLength = 0;
                ++sjisCurKatakanaWordLength;
                if (sjisCurKatakanaWordLength > sjisMaxKatakanaWordLength)
                    sjisMaxKatakanaWordLength = sjisCurKatakanaWordLength;
            } else if (value > 0x7F) {
                // Lead byte of a double-byte character.
                ++sjisBytesLeft;
                sjisCurKatakanaWordLength = 0;
                ++sjisCurDoubleBytesWordLength;
                if (sjisCurDoubleBytesWordLength > sjisMaxDoubleBytesWordLength)
                    sjisMaxDoubleBytesWordLength = sjisCurDoubleBytesWordLength;
            } else {
                sjisCurKatakanaWordLength = 0;
                sjisCurDoubleBytesWordLength = 0;
            }
        }
    }

    // A character cut off by the end of the data rules its candidate out.
    if (canBeUTF8 && utf8BytesLeft > 0)
        canBeUTF8 = false;
    if (canBeShiftJIS && sjisBytesLeft > 0)
        canBeShiftJIS = false;

    // UTF-8 needs positive evidence, a marker or a multi-byte character; plain ASCII falls through
    // and, passing every test, ends as ISO-8859-1.
    if (canBeUTF8 && (utf8bom || utf2BytesChars + utf3BytesChars + utf4BytesChars > 0))
        return std::string(UTF8);
    // Three katakana or three double-byte characters in a row settle on Shift_JIS.
    if (canBeShiftJIS && (sjisMaxKatakanaWordLength >= 3 || sjisMaxDoubleBytesWordLength >= 3))
        return std::string(SHIFT_JIS);
    if (canBeISO88591 && canBeShiftJIS) {
        // Lone high bytes between ASCII characters ("½ price ±5%") read as scattered half-width
        // katakana, which no Japanese text looks like; they are Latin-1 symbols.
        if (sjisKatakanaChars > 0 && sjisMaxDoubleBytesWordLength == 0 && sjisMaxKatakanaWordLength == 1)
            return std::string(ISO88591);
        // Otherwise Shift_JIS wins when the katakana are exactly one pair in a row, or when symbol
        // bytes reach a tenth of the length, as 2 in 20 bytes gives 20 >= 20. Empty input arrives
        // here with every count zero, and 0 >= 0 picks Shift_JIS.
        return (sjisMaxKatakanaWordLength == 2 && sjisKatakanaChars == 2) || isoHighOther * 10 >= length
                   ? std::string(SHIFT_JIS)
                   : std::string(ISO88591);
    }
    // Outside that case, a single survivor is taken in the order ISO-8859-1, Shift_JIS, UTF-8.
    if (canBeISO88591)
        return std::string(ISO88591);
    if (canBeShiftJIS)
        return std::string(SHIFT_JIS);
    if (canBeUTF8)
        return std::string(UTF8);
    // Reached when every candidate has been ruled out.
    return std::string(PLATFORM_DEFAULT_ENCODING);
}

} // namespace Barvik::Common::StringUtils
