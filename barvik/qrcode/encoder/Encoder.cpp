/*
 * Encodes text as a QR symbol. It picks a mode from the characters and the requested encoding,
 * then builds the header bits (optional ECI, mode indicator) and the data bits. It then chooses
 * the smallest version that holds them at the requested level. The bits are padded to that
 * version's data capacity, split into Reed-Solomon blocks and interleaved with their parity bytes.
 * Each mask is scored on a laid-out candidate, and the final matrix is built with the
 * lowest-scoring one.
 */
#include "barvik/qrcode/encoder/Encoder.h"

#include "barvik/common/CharacterSetECI.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/common/TextCodec.h"
#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"
#include "barvik/core/WriterException.h"
#include "barvik/qrcode/encoder/BlockPair.h"
#include "barvik/qrcode/encoder/MaskUtil.h"
#include "barvik/qrcode/encoder/MatrixUtil.h"
#include "barvik/common/TextConversion.h"

#include <algorithm>
#include <climits>
#include <string>

namespace Barvik::QrCode::Internal {
namespace {

// Alphanumeric values of the characters 0x00 to 0x5F; -1 outside the set.
constexpr std::array<int8_t, 96> ALPHANUMERIC_TABLE{
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x00-0x0f
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, // 0x10-0x1f
    36, -1, -1, -1, 37, 38, -1, -1, -1, -1, 39, 40, -1, 41, 42, 43, // 0x20-0x2f
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  44, -1, -1, -1, -1, -1, // 0x30-0x3f
    -1, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, // 0x40-0x4f
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, -1, -1, -1, -1, -1, // 0x50-0x5f
};

constexpr std::string_view SHIFT_JIS = "Shift_JIS";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Data capacity of a version at a level: its total codewords less the parity codewords of all its
// blocks at that level.
int numDataBytes(const Version& version, const ErrorCorrectionLevel& ecLevel)
{
    return version.TotalCodewords() - version.getECBlocksForLevel(ecLevel).TotalECCodewords();
}

// Rounds the bits up to whole codewords: 100 bits need 13 bytes, so they fit any version and level
// with at least 13 data bytes.
bool willFit(int numInputBits, const Version& version, const ErrorCorrectionLevel& ecLevel)
{
    return numDataBytes(version, ecLevel) >= (numInputBits + 7) / 8;
}

// The character count written before the data: characters for numeric and alphanumeric text
// (all ASCII here), bytes for byte mode, 13-bit groups (two Shift_JIS bytes each) for Kanji.
int characterCount(std::string_view content, const Mode& mode, const Common::BitArray& dataBits)
{
    // Byte mode counts encoded bytes, so a character that takes several bytes in the chosen
    // encoding counts several times.
    if (mode == Mode::BYTE)
        return dataBits.SizeInBytes();
    // appendKanjiBytes writes each Kanji character as 13 bits, so the bit count divided by 13 is
    // the character count.
    if (mode == Mode::KANJI)
        return dataBits.Size() / 13;
    return static_cast<int>(content.size());
}

} // namespace

BARVIK_LEAF_LOOP
int Encoder::calculateMaskPenalty(const ByteMatrix& matrix)
{
    // Lower totals are better: chooseMaskPattern keeps the mask with the smallest sum of the four
    // rule penalties.
    return MaskUtil::applyMaskPenaltyRule1(matrix) + MaskUtil::applyMaskPenaltyRule2(matrix) +
           MaskUtil::applyMaskPenaltyRule3(matrix) + MaskUtil::applyMaskPenaltyRule4(matrix);
}

QRCode Encoder::encode(std::string_view content, const ErrorCorrectionLevel& ecLevel, const EncodeHints* hints)
{
    // Byte mode uses the hinted character set, or the default when no hint gives one; any other
    // set asks for an ECI header.
    const std::string encoding = EncodeHintLookup::get(hints, EncodeHintType::CHARACTER_SET,
                                                       std::string(DEFAULT_BYTE_MODE_ENCODING));
    const bool wantECI = encoding != DEFAULT_BYTE_MODE_ENCODING;
    const Mode mode = chooseMode(content, encoding);

    Common::BitArray headerBits;
    // The ECI header goes first and only in byte mode; an encoding without a known ECI value, or a
    // DISABLE_ECI hint, leaves it out while the bytes still use that encoding.
    if (mode == Mode::BYTE && wantECI) {
        const Common::CharacterSetECI* eci = Common::CharacterSetECI::getCharacterSetECIByName(encoding);
        if (eci != nullptr && !EncodeHintLookup::get(hints, EncodeHintType::DISABLE_ECI, false))
            appendECI(eci->Value(), headerBits);
    }
    appendModeInfo(mode, headerBits);

    Common::BitArray dataBits;
    // Data bits are written before the version is known: their length does not depend on it, only
    // the width of the count field does.
    appendBytes(content, mode, dataBits, encoding);

    // The count field widens with the version: choose with the narrowest count first, then again
    // with the count width of the version that leads to.
    const auto bitsFor = [&](const Version& version) {
        return headerBits.Size() + mode.getCharacterCountBits(version) + dataBits.Size();
    };
    const Version& provisional = chooseVersion(bitsFor(Version::getVersionForNumber(1)), ecLevel);
    // Example: in byte mode the count is 8 bits up to version 9 and 16 from version 10, so if the
    // first pass lands on version 10 the second pass recounts with 16 bits and may pick a larger
    // version.
    const Version& version = chooseVersion(bitsFor(provisional), ecLevel);

    Common::BitArray headerAndDataBits;
    headerAndDataBits.appendBitArray(headerBits);
    // The count is written only now, with the width of the final version; appendLengthInfo throws
    // when it does not fit that width.
    appendLengthInfo(characterCount(content, mode, dataBits), version, mode, headerAndDataBits);
    headerAndDataBits.appendBitArray(dataBits);

    const int dataBytes = numDataBytes(version, ecLevel);
    // Pads to exactly dataBytes bytes, which interleaveWithECBytes requires before splitting the
    // bits into blocks.
    terminateBits(dataBytes, headerAndDataBits);
    const Common::BitArray finalBits = interleaveWithECBytes(headerAndDataBits, version.TotalCodewords(), dataBytes,
                                                             version.getECBlocksForLevel(ecLevel).NumBlocks());

    QRCode qrCode;
    qrCode.setECLevel(ecLevel);
    qrCode.setMode(mode);
    qrCode.setVersion(version);
    const int dimension = version.DimensionForVersion();
    ByteMatrix matrix(dimension, dimension);
    // chooseMaskPattern uses matrix as scratch space; buildMatrix then lays out the final symbol
    // with the chosen mask.
    const int maskPattern = chooseMaskPattern(finalBits, ecLevel, version, matrix);
    qrCode.setMaskPattern(maskPattern);
    MatrixUtil::buildMatrix(finalBits, ecLevel, version, maskPattern, matrix);
    qrCode.setMatrix(std::move(matrix));
    return qrCode;
}

int Encoder::getAlphanumericCode(int code)
{
    // Callers pass bytes as unsigned char, so values 0x80 and up fall outside the 96-entry table
    // and give -1, like unlisted characters.
    if (code >= 0 && code < static_cast<int>(ALPHANUMERIC_TABLE.size()))
        return ALPHANUMERIC_TABLE[static_cast<size_t>(code)];
    return -1;
}

Mode Encoder::chooseMode(std::string_view content, std::string_view encoding)
{
    // With Shift_JIS the choice is only between Kanji and byte mode: Kanji mode needs all of the
    // content to encode as two-byte Kanji codes.
    if (encoding == SHIFT_JIS)
        return isOnlyDoubleByteKanji(content) ? Mode::KANJI : Mode::BYTE;
    bool hasNumeric = false;
    bool hasAlphanumeric = false;
    for (char c : content) {
        if (isDigit(c))
            hasNumeric = true;
        else if (getAlphanumericCode(static_cast<unsigned char>(c)) != -1)
            hasAlphanumeric = true;
        else
            return Mode::BYTE; // also every byte of a non-ASCII character
    }
    // Any non-digit alphanumeric character forces alphanumeric mode for the whole string; only
    // all-digit content is numeric, and empty content falls through to byte mode.
    if (hasAlphanumeric)
        return Mode::ALPHANUMERIC;
    return hasNumeric ? Mode::NUMERIC : Mode::BYTE;
}

bool Encoder::isOnlyDoubleByteKanji(std::string_view content)
{
    const auto bytes = Common::encodeText(content, SHIFT_JIS);
    // Text that Shift_JIS cannot encode, or an odd byte count (some single-byte character), rules
    // out Kanji mode.
    if (!bytes || bytes->size() % 2 != 0)
        return false;
    for (size_t i = 0; i < bytes->size(); i += 2) {
        const uint8_t lead = (*bytes)[i];
        // Only lead bytes are tested here, against the two ranges whose codes appendKanjiBytes
        // maps; appendKanjiBytes checks the full two-byte code later.
        if ((lead < 0x81 || lead > 0x9F) && (lead < 0xE0 || lead > 0xEB))
            return false;
    }
    return true;
}

void Encoder::appendECI(int eciValue, Common::BitArray& bits)
{
    bits.appendBits(static_cast<uint32_t>(Mode::ECI.Bits()), 4);
    const auto value = static_cast<uint32_t>(eciValue);
    // The ECI value takes one, two or three bytes: below 128 a single byte with a leading 0 bit,
    // below 16384 the prefix 10 and 14 bits, otherwise the prefix 110 and 21 bits; 26, for
    // example, is written as 00011010.
    if (value < 128) {
        bits.appendBits(value, 8);
    } else if (value < 16384) {
        bits.appendBits(0b10, 2);
        bits.appendBits(value, 14);
    } else {
        bits.appendBits(0b110, 3);
        bits.appendBits(value, 21);
    }
}

void Encoder::appendModeInfo(const Mode& mode, Common::BitArray& bits)
{
    // The 4-bit mode indicator, written after any ECI header.
    bits.appendBits(static_cast<uint32_t>(mode.Bits()), 4);
}

void Encoder::appendLengthInfo(int numLetters, const Version& version, const Mode& mode, Common::BitArray& bits)
{
    const int numBits = mode.getCharacterCountBits(version);
    // 64-bit arithmetic keeps the shift defined for any count width; with 8 bits, 255 passes and
    // 256 throws.
    if (int64_t{numLetters} >= (int64_t{1} << numBits))
        throw WriterException(std::to_string(numLetters) + " is bigger than " +
                              std::to_string((int64_t{1} << numBits) - 1));
    bits.appendBits(static_cast<uint32_t>(numLetters), numBits);
}

void Encoder::appendBytes(std::string_view content, const Mode& mode, Common::BitArray& bits,
                          std::string_view encoding)
{
    if (mode == Mode::NUMERIC)
        appendNumericBytes(content, bits);
    else if (mode == Mode::ALPHANUMERIC)
        appendAlphanumericBytes(content, bits);
    else if (mode == Mode::BYTE)
        append8BitBytes(content, bits, encoding);
    else if (mode == Mode::KANJI)
        appendKanjiBytes(content, bits);
    else
        throw WriterException("Invalid mode: " + mode.ToString());
}

void Encoder::appendNumericBytes(std::string_view content, Common::BitArray& bits)
{
    // Each digit's value is its offset from '0'; encode reaches this only for content that
    // chooseMode found to be all digits.
    const auto digit = [&](size_t i) { return static_cast<uint32_t>(content[i] - '0'); };
    size_t i = 0;
    // Three digits fit 10 bits (999 < 1024), two fit 7 (99 < 128) and one fits 4; 12345, for
    // example, becomes 123 in 10 bits and then 45 in 7 bits.
    for (; i + 3 <= content.size(); i += 3)
        bits.appendBits(digit(i) * 100 + digit(i + 1) * 10 + digit(i + 2), 10);
    if (content.size() - i == 2)
        bits.appendBits(digit(i) * 10 + digit(i + 1), 7);
    else if (content.size() - i == 1)
        bits.appendBits(digit(i), 4);
}

void Encoder::appendAlphanumericBytes(std::string_view content, Common::BitArray& bits)
{
    // Each character is looked up separately, and one outside the alphanumeric set throws.
    const auto code = [&](size_t i) {
        const int value = getAlphanumericCode(static_cast<unsigned char>(content[i]));
        if (value == -1)
            throw WriterException("Character not encodable in alphanumeric mode");
        return static_cast<uint32_t>(value);
    };
    size_t i = 0;
    // A pair becomes first * 45 + second, at most 44 * 45 + 44 = 2024, which fits 11 bits; a
    // trailing single character takes 6 bits.
    for (; i + 2 <= content.size(); i += 2)
        bits.appendBits(code(i) * 45 + code(i + 1), 11);
    if (i < content.size())
        bits.appendBits(code(i), 6);
}

void Encoder::append8BitBytes(std::string_view content, Common::BitArray& bits, std::string_view encoding)
{
    const std::vector<uint8_t> bytes = Common::convertContent(content, encoding);
    // Reserving once avoids repeated growth while the bytes are appended eight bits each.
    bits.ensureCapacity(bits.Size() + static_cast<int>(bytes.size()) * 8);
    for (uint8_t b : bytes)
        bits.appendBits(b, 8);
}

void Encoder::appendKanjiBytes(std::string_view content, Common::BitArray& bits)
{
    const std::vector<uint8_t> bytes = Common::convertContent(content, SHIFT_JIS);
    if (bytes.size() % 2 != 0)
        throw WriterException("Invalid byte sequence");
    for (size_t i = 0; i < bytes.size(); i += 2) {
        // Example: 0x935F lies in the first range, 0x935F - 0x8140 = 0x121F, and 0x12 * 0xC0 +
        // 0x1F = 3487 is written as 13 bits.
        const int code = (bytes[i] << 8) | bytes[i + 1];
        int subtracted = -1;
        // The second range is shifted by 0xC140 so that its values follow those of the first
        // range; a code in neither range throws.
        if (code >= 0x8140 && code <= 0x9FFC)
            subtracted = code - 0x8140;
        else if (code >= 0xE040 && code <= 0xEBBF)
            subtracted = code - 0xC140;
        if (subtracted == -1)
            throw WriterException("Invalid byte sequence");
        bits.appendBits(static_cast<uint32_t>((subtracted >> 8) * 0xC0 + (subtracted & 0xFF)), 13);
    }
}

const Version& Encoder::chooseVersion(int numInputBits, const ErrorCorrectionLevel& ecLevel)
{
    // Versions are tried smallest first, so the result is the smallest of 1 to 40 with enough data
    // bytes at this level; if none fits, it throws.
    for (int versionNumber = 1; versionNumber <= 40; ++versionNumber) {
        const Version& version = Version::getVersionForNumber(versionNumber);
        if (willFit(numInputBits, version, ecLevel))
            return version;
    }
    throw WriterException("Data too big");
}

void Encoder::terminateBits(int numDataBytes, Common::BitArray& bits)
{
    const int capacity = numDataBytes * 8;
    if (bits.Size() > capacity)
        throw WriterException("data bits cannot fit in the QR Code" + std::to_string(bits.Size()) + " > " +
                              std::to_string(capacity));
    // At most four zero terminator bits, fewer when the capacity is nearly reached.
    for (int i = 0; i < 4 && bits.Size() < capacity; ++i)
        bits.appendBit(false);
    // Zero bits complete the last byte; capacity is a multiple of 8, so this never goes past it.
    const int numBitsInLastByte = bits.Size() & 7;
    if (numBitsInLastByte > 0)
        for (int i = numBitsInLastByte; i < 8; ++i)
            bits.appendBit(false);
    const int numPaddingBytes = numDataBytes - bits.SizeInBytes();
    // Example: 100 bits into 19 data bytes get 4 terminator bits (104 bits, 13 whole bytes, no bit
    // padding), then six pad bytes 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11 to reach 152 bits.
    for (int i = 0; i < numPaddingBytes; ++i)
        bits.appendBits((i & 1) == 0 ? 0xEC : 0x11, 8);
    if (bits.Size() != capacity)
        throw WriterException("Bits size does not equal capacity");
}

std::pair<int, int> Encoder::getNumDataBytesAndNumECBytesForBlockID(int numTotalBytes, int numDataBytes,
                                                                    int numRSBlocks, int blockID)
{
    if (blockID >= numRSBlocks)
        throw WriterException("Block ID too large");
    // Blocks form two groups; each block of the second group has one more data byte and the same
    // parity count. Example: 134 total, 46 data, 4 blocks gives 2 blocks of 33 bytes (11 data, 22
    // parity) then 2 of 34 (12 data, 22 parity).
    const int numRsBlocksInGroup2 = numTotalBytes % numRSBlocks;
    const int numRsBlocksInGroup1 = numRSBlocks - numRsBlocksInGroup2;
    const int numTotalBytesInGroup1 = numTotalBytes / numRSBlocks;
    const int numTotalBytesInGroup2 = numTotalBytesInGroup1 + 1;
    const int numDataBytesInGroup1 = numDataBytes / numRSBlocks;
    const int numDataBytesInGroup2 = numDataBytesInGroup1 + 1;
    const int numEcBytesInGroup1 = numTotalBytesInGroup1 - numDataBytesInGroup1;
    const int numEcBytesInGroup2 = numTotalBytesInGroup2 - numDataBytesInGroup2;
    // These checks throw when the totals cannot be split this way, for example when the two groups
    // would need different parity counts.
    if (numEcBytesInGroup1 != numEcBytesInGroup2)
        throw WriterException("EC bytes mismatch");
    if (numRSBlocks != numRsBlocksInGroup1 + numRsBlocksInGroup2)
        throw WriterException("RS blocks mismatch");
    if (numTotalBytes != (numDataBytesInGroup1 + numEcBytesInGroup1) * numRsBlocksInGroup1 +
                             (numDataBytesInGroup2 + numEcBytesInGroup2) * numRsBlocksInGroup2)
        throw WriterException("Total bytes mismatch");
    // Group 1 blocks come first, so block IDs below its size get the shorter data length.
    if (blockID < numRsBlocksInGroup1)
        return {numDataBytesInGroup1, numEcBytesInGroup1};
    return {numDataBytesInGroup2, numEcBytesInGroup2};
}

Common::BitArray Encoder::interleaveWithECBytes(const Common::BitArray& bits, int numTotalBytes, int numDataBytes,
                                                int numRSBlocks)
{
    // The input must already be padded to the data capacity by terminateBits.
    if (bits.SizeInBytes() != numDataBytes)
        throw WriterException("Number of bits and data bytes does not match");

    int dataBytesOffset = 0;
    size_t maxNumDataBytes = 0;
    size_t maxNumEcBytes = 0;
    std::vector<BlockPair> blocks;
    blocks.reserve(static_cast<size_t>(numRSBlocks));
    for (int i = 0; i < numRSBlocks; ++i) {
        const auto [numDataBytesInBlock, numEcBytesInBlock] =
            getNumDataBytesAndNumECBytesForBlockID(numTotalBytes, numDataBytes, numRSBlocks, i);
        std::vector<uint8_t> dataBytes(static_cast<size_t>(numDataBytesInBlock));
        // Data bytes are cut from the bit stream one block after another, in block order.
        bits.toBytes(8 * dataBytesOffset, dataBytes, 0, numDataBytesInBlock);
        std::vector<uint8_t> ecBytes = generateECBytes(dataBytes, numEcBytesInBlock);
        maxNumDataBytes = std::max(maxNumDataBytes, dataBytes.size());
        maxNumEcBytes = std::max(maxNumEcBytes, ecBytes.size());
        blocks.push_back({std::move(dataBytes), std::move(ecBytes)});
        dataBytesOffset += numDataBytesInBlock;
    }
    if (numDataBytes != dataBytesOffset)
        throw WriterException("Data bytes does not match offset");

    Common::BitArray result;
    result.ensureCapacity(numTotalBytes * 8);
    // Output takes byte i of each block in turn, all data bytes before all parity bytes, skipping
    // a block past its end: for blocks of 11, 11, 12 and 12 data bytes the twelfth round emits
    // only the last two.
    for (size_t i = 0; i < maxNumDataBytes; ++i)
        for (const BlockPair& block : blocks)
            if (i < block.DataBytes.size())
                result.appendBits(block.DataBytes[i], 8);
    for (size_t i = 0; i < maxNumEcBytes; ++i)
        for (const BlockPair& block : blocks)
            if (i < block.ErrorCorrectionBytes.size())
                result.appendBits(block.ErrorCorrectionBytes[i], 8);
    if (numTotalBytes != result.SizeInBytes())
        throw WriterException("Interleaving error: " + std::to_string(numTotalBytes) + " and " +
                              std::to_string(result.SizeInBytes()) + " differ.");
    return result;
}

std::vector<uint8_t> Encoder::generateECBytes(const std::vector<uint8_t>& dataBytes, int numEcBytesInBlock)
{
    // The encoder works in place on the data followed by numEcBytesInBlock zero slots; it fills
    // those slots with parity symbols, which are returned from the tail.
    std::vector<int> toEncode(dataBytes.size() + static_cast<size_t>(numEcBytesInBlock));
    std::copy(dataBytes.begin(), dataBytes.end(), toEncode.begin());
    Common::ReedSolomon::ReedSolomonEncoder(Common::ReedSolomon::GenericGF::QR_CODE_FIELD_256())
        .encode(toEncode, numEcBytesInBlock);
    return std::vector<uint8_t>(toEncode.end() - numEcBytesInBlock, toEncode.end());
}

int Encoder::chooseMaskPattern(const Common::BitArray& bits, const ErrorCorrectionLevel& ecLevel,
                               const Version& version, ByteMatrix& matrix)
{
    // Only the data modules and the format information depend on the mask: lay the symbol out
    // once unmasked, then apply each mask to the data modules. Every candidate equals what
    // MatrixUtil::buildMatrix makes for that mask.
    ByteMatrix unmasked(matrix.Width(), matrix.Height());
    MatrixUtil::clearMatrix(unmasked);
    MatrixUtil::embedBasicPatterns(version, unmasked);
    MatrixUtil::embedTypeInfo(ecLevel, 0, unmasked);
    MatrixUtil::maybeEmbedVersionInfo(version, unmasked);
    // Cells still EMPTY after the fixed patterns, format and version information are the data
    // modules, so they are recorded before the data bits fill them.
    std::vector<std::pair<int, int>> dataModules;
    for (int y = 0; y < unmasked.Height(); ++y)
        for (int x = 0; x < unmasked.Width(); ++x)
            if (unmasked.get(x, y) == ByteMatrix::EMPTY)
                dataModules.emplace_back(x, y);
    MatrixUtil::embedDataBits(bits, -1, unmasked);

    int minPenalty = INT_MAX;
    int bestMaskPattern = -1;
    for (int maskPattern = 0; maskPattern < QRCode::NUM_MASK_PATTERNS; ++maskPattern) {
        // Each candidate starts from the unmasked layout; flipping 0 and 1 on masked data modules
        // applies the mask, and the format information is rewritten for this mask before scoring.
        matrix = unmasked;
        for (const auto& [x, y] : dataModules)
            if (MaskUtil::getDataMaskBit(maskPattern, x, y))
                matrix.set(x, y, static_cast<int8_t>(1 - matrix.get(x, y)));
        MatrixUtil::embedTypeInfo(ecLevel, maskPattern, matrix);
        const int penalty = calculateMaskPenalty(matrix);
        // The strict comparison keeps the lowest-numbered mask on a tie.
        if (penalty < minPenalty) {
            minPenalty = penalty;
            bestMaskPattern = maskPattern;
        }
    }
    // matrix is left holding the last mask tried, not the chosen one; encode uses only the
    // returned number and then calls MatrixUtil::buildMatrix with it.
    return bestMaskPattern;
}

} // namespace Barvik::QrCode::Internal
