/*
 * Reads RSS Expanded general-purpose data from a bit array. decodeGeneralPurposeField runs
 * parseBlocks, which moves between numeric, alphanumeric and ISO/IEC 646 blocks as encoding_ says.
 * The characters collect in buffer_ until an FNC1 or until no block can go further. buffer_,
 * position_ and encoding_ are members shared by all these steps. decodeGeneralPurposeField resets
 * the first two but not encoding_, so the mode in force at an FNC1 carries into the next field.
 * decodeAllCodes repeats this up to the end of the data and hands each text to FieldParser.
 */
#include "barvik/oned/rss/expanded/decoders/GeneralAppIdDecoder.h"

#include "barvik/oned/rss/expanded/decoders/FieldParser.h"

#include <array>

namespace Barvik::OneD::RSS::Expanded::Decoders {
namespace {

// The character decoders return this for FNC1; it ends the field and is never added to buffer_.
constexpr char FNC1_CHAR = '$';

// The ISO/IEC 646 characters of the 8-bit values 232 to 252.
constexpr std::array<char, 21> ISO_646_SYMBOLS = {'!', '"', '%', '&', '\'', '(', ')', '*', '+', ',', '-',
                                                  '.', '/', ':', ';', '<', '=', '>', '?', '_', ' '};

} // namespace

int GeneralAppIdDecoder::extractNumericValueFromBitArray(const Common::BitArray& information, int pos, int bits)
{
    // At most 30 bits are read, so the value fits an int; -1 can stand for failure because no
    // valid read is negative.
    if (pos < 0 || bits < 0 || bits > 30 || pos + bits > information.Size())
        return -1;
    int value = 0;
    // Bits are read most significant first: 1, 0, 1 gives 5.
    for (int i = 0; i < bits; ++i)
        value = (value << 1) | (information.get(pos + i) ? 1 : 0);
    return value;
}

int GeneralAppIdDecoder::extractNumericValueFromBitArray(int pos, int bits) const
{
    return extractNumericValueFromBitArray(information_, pos, bits);
}

bool GeneralAppIdDecoder::allClear(int pos, int count) const
{
    // Bits past the end count as clear, so a latch pattern cut short by the end of the data still
    // matches.
    for (int i = pos; i < pos + count && i < size(); ++i)
        if (information_.get(i))
            return false;
    return true;
}

bool GeneralAppIdDecoder::decodeAllCodes(ElementString& out, int initialPosition, std::optional<std::string> remaining)
{
    int currentPosition = initialPosition;
    while (true) {
        const auto info = decodeGeneralPurposeField(currentPosition, remaining);
        if (!info)
            return false;
        // A text with no known leading identifier adds nothing, and decoding still goes on.
        if (const auto fields = FieldParser::parseFieldsInGeneralPurpose(info->newString))
            out.append(*fields);
        remaining.reset();
        // A digit left over after an FNC1 inside a numeric pair is carried into the next call as
        // its starting text.
        if (info->remainingValue)
            remaining = std::to_string(*info->remainingValue);
        // Decoding stops when a call reads nothing more. An FNC1 always moves the position
        // forward, so every field before it has been read by then.
        if (currentPosition == info->newPosition)
            return true;
        currentPosition = info->newPosition;
    }
}

std::optional<DecodedInformation> GeneralAppIdDecoder::decodeGeneralPurposeField(
    int pos, const std::optional<std::string>& remaining)
{
    buffer_.clear();
    // A carried digit starts the text, so it comes ahead of the next field's own characters.
    if (remaining)
        buffer_ = *remaining;
    position_ = pos;
    const auto lastDecoded = parseBlocks();
    if (!lastDecoded)
        return std::nullopt;
    DecodedInformation information{position_, buffer_, std::nullopt};
    if (lastDecoded->decodedInformation)
        information.remainingValue = lastDecoded->decodedInformation->remainingValue;
    return information;
}

std::optional<GeneralAppIdDecoder::BlockParsedResult> GeneralAppIdDecoder::parseBlocks()
{
    BlockParsedResult result;
    while (true) {
        const int initialPosition = position_;
        if (encoding_ == Encoding::ALPHA || encoding_ == Encoding::ISO_IEC_646) {
            result = parseCharacterBlock(encoding_ == Encoding::ISO_IEC_646);
        } else {
            auto numeric = parseNumericBlock();
            if (!numeric)
                return std::nullopt;
            result = std::move(*numeric);
        }
        // A block that reads nothing and takes no latch leaves position_ where it was, which means
        // the data is used up. After a latch, the loop goes on in the new mode.
        if (result.finished || initialPosition == position_)
            return result;
    }
}

std::optional<GeneralAppIdDecoder::BlockParsedResult> GeneralAppIdDecoder::parseNumericBlock()
{
    while (isStillNumeric(position_)) {
        const auto numeric = decodeNumeric(position_);
        if (!numeric)
            return std::nullopt;
        position_ = numeric->newPosition;
        // An FNC1 as the first digit ends the field with nothing added. The second digit, when it
        // is a real digit, is handed back as remainingValue for the next field.
        if (numeric->firstDigit == FNC1) {
            DecodedInformation information{position_, buffer_, std::nullopt};
            if (numeric->secondDigit != FNC1)
                information.remainingValue = numeric->secondDigit;
            return BlockParsedResult{std::move(information), true};
        }
        buffer_.push_back(static_cast<char>('0' + numeric->firstDigit));
        if (numeric->secondDigit == FNC1)
            return BlockParsedResult{DecodedInformation{position_, buffer_, std::nullopt}, true};
        buffer_.push_back(static_cast<char>('0' + numeric->secondDigit));
    }
    // Four clear bits switch to alphanumeric. A clear tail shorter than four bits also counts,
    // because allClear ignores bits past the end.
    if (isNumericToAlphaNumericLatch(position_)) {
        encoding_ = Encoding::ALPHA;
        position_ += 4;
    }
    return BlockParsedResult{};
}

GeneralAppIdDecoder::BlockParsedResult GeneralAppIdDecoder::parseCharacterBlock(bool iso646)
{
    while (iso646 ? isStillIsoIec646(position_) : isStillAlpha(position_)) {
        const DecodedChar decoded = iso646 ? decodeIsoIec646(position_) : decodeAlphanumeric(position_);
        position_ = decoded.newPosition;
        if (decoded.value == FNC1_CHAR)
            return BlockParsedResult{DecodedInformation{position_, buffer_, std::nullopt}, true};
        buffer_.push_back(decoded.value);
    }
    if (isAlphaOr646ToNumericLatch(position_)) {
        position_ += 3;
        encoding_ = Encoding::NUMERIC;
    } else if (isAlphaTo646ToAlphaLatch(position_)) {
        // The 5-bit latch is clamped to the end of the data when fewer bits remain.
        position_ = position_ + 5 < size() ? position_ + 5 : size();
        // The pattern 00100 toggles between alphanumeric and ISO/IEC 646, whichever mode is
        // current.
        encoding_ = iso646 ? Encoding::ALPHA : Encoding::ISO_IEC_646;
    }
    return BlockParsedResult{};
}

bool GeneralAppIdDecoder::isStillNumeric(int pos) const
{
    // A numeric pair takes 7 bits; the last 4 to 6 bits hold a single digit.
    if (pos + 7 > size())
        return pos + 4 <= size();
    return !allClear(pos, 4);
}

std::optional<GeneralAppIdDecoder::DecodedNumeric> GeneralAppIdDecoder::decodeNumeric(int pos) const
{
    // With fewer than 7 bits left, 4 bits hold one digit plus 1, so 0110 gives digit 5. A value of
    // 0 ends the field as an FNC1 does, and the position jumps to the end in every case.
    if (pos + 7 > size()) {
        const int numeric = extractNumericValueFromBitArray(pos, 4);
        if (numeric == 0)
            return DecodedNumeric{size(), FNC1, FNC1};
        if (numeric - 1 > FNC1)
            return std::nullopt;
        return DecodedNumeric{size(), numeric - 1, FNC1};
    }
    const int numeric = extractNumericValueFromBitArray(pos, 7);
    // A 7-bit value is 8 + 11 * first + second; for example, 32 gives 24, so both digits are 2.
    // Values below 8 start with the four clear bits of the latch, which isStillNumeric has already
    // turned down.
    const int digit1 = (numeric - 8) / 11;
    const int digit2 = (numeric - 8) % 11;
    if (numeric < 8 || digit1 > FNC1)
        return std::nullopt;
    return DecodedNumeric{pos + 7, digit1, digit2};
}

bool GeneralAppIdDecoder::isNumericToAlphaNumericLatch(int pos) const
{
    return pos + 1 <= size() && allClear(pos, 4);
}

bool GeneralAppIdDecoder::isStillAlpha(int pos) const
{
    if (pos + 5 > size())
        return false;
    const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
    // The 5-bit values 0 to 4 are the latches 000 and 00100, so characters start at 5. Values 5 to
    // 14 are digits and 15 is FNC1.
    if (fiveBitValue >= 5 && fiveBitValue < 16)
        return true;
    if (pos + 6 > size())
        return false;
    const int sixBitValue = extractNumericValueFromBitArray(pos, 6);
    // The 6-bit values 16 to 31 repeat the 5-bit prefixes 8 to 15 already accepted, so this test
    // adds only 32 to 62.
    return sixBitValue >= 16 && sixBitValue < 63;
}

GeneralAppIdDecoder::DecodedChar GeneralAppIdDecoder::decodeAlphanumeric(int pos) const
{
    const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
    if (fiveBitValue == 15)
        return {pos + 5, FNC1_CHAR};
    if (fiveBitValue >= 5 && fiveBitValue < 15)
        return {pos + 5, static_cast<char>('0' + fiveBitValue - 5)};
    const int sixBitValue = extractNumericValueFromBitArray(pos, 6);
    // The values 32 to 57 map to 'A' to 'Z' by adding 33.
    if (sixBitValue >= 32 && sixBitValue < 58)
        return {pos + 6, static_cast<char>(sixBitValue + 33)};
    constexpr std::array<char, 5> SYMBOLS = {'*', ',', '-', '.', '/'}; // 58 to 62
    // Called from parseCharacterBlock, only 58 to 62 reach this line, since isStillAlpha turns
    // down 63.
    return {pos + 6, SYMBOLS[static_cast<size_t>(sixBitValue - 58)]};
}

bool GeneralAppIdDecoder::isStillIsoIec646(int pos) const
{
    if (pos + 5 > size())
        return false;
    const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
    if (fiveBitValue >= 5 && fiveBitValue < 16)
        return true;
    if (pos + 7 > size())
        return false;
    const int sevenBitValue = extractNumericValueFromBitArray(pos, 7);
    if (sevenBitValue >= 64 && sevenBitValue < 116)
        return true;
    if (pos + 8 > size())
        return false;
    const int eightBitValue = extractNumericValueFromBitArray(pos, 8);
    return eightBitValue >= 232 && eightBitValue < 253;
}

GeneralAppIdDecoder::DecodedChar GeneralAppIdDecoder::decodeIsoIec646(int pos) const
{
    const int fiveBitValue = extractNumericValueFromBitArray(pos, 5);
    if (fiveBitValue == 15)
        return {pos + 5, FNC1_CHAR};
    if (fiveBitValue >= 5 && fiveBitValue < 15)
        return {pos + 5, static_cast<char>('0' + fiveBitValue - 5)};
    const int sevenBitValue = extractNumericValueFromBitArray(pos, 7);
    if (sevenBitValue >= 64 && sevenBitValue < 90)
        return {pos + 7, static_cast<char>(sevenBitValue + 1)};
    if (sevenBitValue >= 90 && sevenBitValue < 116)
        return {pos + 7, static_cast<char>(sevenBitValue + 7)};
    const int eightBitValue = extractNumericValueFromBitArray(pos, 8);
    // Called from parseCharacterBlock, only 232 to 252 reach this line, which index the 21
    // symbols.
    return {pos + 8, ISO_646_SYMBOLS[static_cast<size_t>(eightBitValue - 232)]};
}

bool GeneralAppIdDecoder::isAlphaOr646ToNumericLatch(int pos) const
{
    // The pattern 000 switches either character mode back to numeric. All three bits must be
    // present, unlike the numeric latch.
    return pos + 3 <= size() && allClear(pos, 3);
}

bool GeneralAppIdDecoder::isAlphaTo646ToAlphaLatch(int pos) const
{
    // 00100: of the up to five bits at pos, only the third is set.
    if (pos + 1 > size())
        return false;
    for (int i = 0; i < 5 && pos + i < size(); ++i) {
        if (information_.get(pos + i) != (i == 2))
            return false;
    }
    return true;
}

} // namespace Barvik::OneD::RSS::Expanded::Decoders
