/*
 * Reads the codewords of a sampled MaxiCode symbol, corrects them with Reed-Solomon and passes the
 * data codewords to DecodedBitStreamParser. The 20 primary codewords are corrected first, as one
 * block, because their first codeword names the mode, which sets how the rest splits into data and
 * check codewords. The secondary message is corrected as two interleaved blocks, one of even
 * offsets and one of odd offsets. One counter gathers the corrections of all three blocks.
 */
#include "barvik/maxicode/decoder/Decoder.h"

#include "barvik/maxicode/decoder/BitMatrixParser.h"
#include "barvik/maxicode/decoder/DecodedBitStreamParser.h"

#include <array>
#include <vector>

namespace Barvik::Maxicode::Internal {

namespace {

constexpr int PRIMARY_DATA = 10;
constexpr int PRIMARY_EC = 10;
constexpr int PRIMARY_LENGTH = PRIMARY_DATA + PRIMARY_EC;

} // namespace

Decoder::Decoder() : rsDecoder_(Common::ReedSolomon::GenericGF::MAXICODE_FIELD_64()) {}

bool Decoder::correctErrors(std::span<uint8_t> codewordBytes, int start, int dataCodewords, int ecCodewords,
                            int mode, int* corrected) const
{
    const int codewords = dataCodewords + ecCodewords;
    if (start < 0 || dataCodewords < 0 || ecCodewords < 0 ||
        static_cast<size_t>(start) + static_cast<size_t>(codewords) > codewordBytes.size())
        return false;
    // Each interleaved half holds half the codewords: mode 2's 84 data and 40 check codewords give
    // two blocks of 62 codewords, 20 of them check codewords.
    const int divisor = mode == ALL ? 1 : 2;
    // One block: every codeword, or every other one starting at offset 0 (EVEN) or 1 (ODD).
    const auto inBlock = [mode](int i) { return mode == ALL || (i % 2 == 0) == (mode == EVEN); };

    std::array<int, 256> storage{};
    const std::span<int> block(storage.data(), static_cast<size_t>(codewords / divisor));
    for (int i = 0; i < codewords; ++i) {
        // i / divisor is offset i's place within its half; the bound keeps an odd codeword count
        // from writing past the end of the block.
        if (inBlock(i) && static_cast<size_t>(i / divisor) < block.size())
            block[static_cast<size_t>(i / divisor)] = codewordBytes[static_cast<size_t>(start + i)];
    }
    if (!rsDecoder_.decode(block, ecCodewords / divisor))
        return false;
    for (int i = 0; i < codewords; ++i) {
        if (!inBlock(i))
            continue;
        const auto value = static_cast<uint8_t>(block[static_cast<size_t>(i / divisor)]);
        uint8_t& target = codewordBytes[static_cast<size_t>(start + i)];
        if (corrected != nullptr && target != value)
            ++*corrected;
        // Check codewords are counted when they differ but left as read; only data codewords are
        // written back.
        if (i < dataCodewords)
            target = value;
    }
    return true;
}

std::optional<Common::DecoderResult> Decoder::decode(const Common::BitMatrix& bits) const
{
    bool primaryRead = false;
    return decode(bits, primaryRead);
}

std::optional<Common::DecoderResult> Decoder::decode(const Common::BitMatrix& bits, bool& primaryRead) const
{
    // Cleared first, so that every early return reports the primary message as not read.
    primaryRead = false;
    if (bits.Width() < BitMatrixParser::MATRIX_WIDTH || bits.Height() < BitMatrixParser::MATRIX_HEIGHT)
        return std::nullopt;
    std::array<uint8_t, BitMatrixParser::CODEWORD_COUNT> codewords = BitMatrixParser(bits).readCodewords();

    int corrected = 0;
    if (!correctErrors(codewords, 0, PRIMARY_DATA, PRIMARY_EC, ALL, &corrected))
        return std::nullopt;

    // Modes 2, 3, 4 and 6 carry standard error correction, mode 5 enhanced.
    const int mode = codewords[0] & 0x0F;
    int secondaryData = 0;
    int secondaryEc = 0;
    if (mode == 2 || mode == 3 || mode == 4 || mode == 6) {
        secondaryData = 84;
        secondaryEc = 40;
    } else if (mode == 5) {
        secondaryData = 68;
        secondaryEc = 56;
    } else {
        return std::nullopt;
    }
    primaryRead = true;
    if (!correctErrors(codewords, PRIMARY_LENGTH, secondaryData, secondaryEc, EVEN, &corrected) ||
        !correctErrors(codewords, PRIMARY_LENGTH, secondaryData, secondaryEc, ODD, &corrected))
        return std::nullopt;

    // The parser gets the primary data followed by the secondary data, with the check codewords
    // left out: 10 + 84 = 94 codewords for modes 2-4 and 6, and 10 + 68 = 78 for mode 5.
    std::vector<uint8_t> datawords(codewords.begin(), codewords.begin() + PRIMARY_DATA);
    datawords.insert(datawords.end(), codewords.begin() + PRIMARY_LENGTH,
                     codewords.begin() + PRIMARY_LENGTH + secondaryData);
    std::optional<Common::DecoderResult> result = DecodedBitStreamParser::decode(datawords, mode);
    if (result)
        result->setErrorsCorrected(corrected);
    return result;
}

} // namespace Barvik::Maxicode::Internal
