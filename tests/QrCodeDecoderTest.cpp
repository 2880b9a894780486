// QR decoding below the detector: version and format tables, codeword extraction and
// de-interleaving, the bitstream parser and the bit-matrix decoder (including mirrored symbols).

#include "QrCodeFixtures.h"

#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Exceptions.h"
#include "barvik/qrcode/decoder/BitMatrixParser.h"
#include "barvik/qrcode/decoder/DataBlock.h"
#include "barvik/qrcode/decoder/DataMask.h"
#include "barvik/qrcode/decoder/DecodedBitStreamParser.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"
#include "barvik/qrcode/decoder/FormatInformation.h"
#include "barvik/qrcode/decoder/Mode.h"
#include "barvik/qrcode/decoder/QRCodeDecoderMetaData.h"
#include "barvik/qrcode/decoder/Version.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::QrCode::Internal;
namespace QrFixtures = Barvik::Test::QrFixtures;
using QrFixtures::parseSymbol;

namespace {

// Builds a data-codeword stream bit by bit, most significant first.
class StreamBuilder {
public:
    // Appends the low `count` bits of `value`, highest first: bits(4, 4) adds 0100, and bits(1,
    // 10) adds nine zeros then a one. Higher bits of `value` are dropped, so a call such as
    // bits(0x81, 8) adds exactly those eight bits.
    StreamBuilder& bits(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bits_.push_back(((value >> i) & 1u) != 0);
        return *this;
    }
    // Each value becomes eight bits wherever the stream stands, so a byte that follows a 4-bit
    // mode and an 8-bit count straddles byte boundaries as it would in a symbol.
    StreamBuilder& bytes(std::initializer_list<uint8_t> values)
    {
        for (uint8_t value : values)
            bits(value, 8);
        return *this;
    }
    /// Zero-padded to whole bytes.
    ByteArray build() const
    {
        // Rounds the bit count up to whole zeroed bytes, so unused trailing bits read as zeros.
        // For example, 12 bits give 2 bytes with the last 4 bits clear, and an empty builder gives
        // an empty array.
        ByteArray result((bits_.size() + 7) / 8, 0);
        // Bit i lands in byte i / 8 under mask 0x80 >> (i % 8). Bit 9, for example, sets 0x40 in
        // byte 1.
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i])
                result[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        return result;
    }

private:
    // One entry per appended bit, in stream order.
    std::vector<bool> bits_;
};

// Every parse uses EC level M, which is why results report "M", and takes the character set from
// the hints through DecodeSettings. The default version 1 fixes the count-field widths the cases
// below are built for.
std::optional<Common::DecoderResult> parse(const ByteArray& bytes, int versionNumber = 1,
                                           const DecodeHints* hints = nullptr)
{
    return DecodedBitStreamParser::decode(bytes, Version::getVersionForNumber(versionNumber),
                                          ErrorCorrectionLevel::M, DecodeSettings::from(hints).characterSet);
}

// BCH remainder of value * x^degree(poly) divided by poly.
int bchRemainder(int value, int poly)
{
    // The degree is the position of the highest set bit: 0x537 gives 10 and 0x1F25 gives 12.
    int degree = 0;
    while ((poly >> (degree + 1)) != 0)
        ++degree;
    // The shift makes room for the check bits. The loop then clears every bit from 30 down to the
    // degree by XOR with the aligned poly, which leaves a remainder below the degree. For value 7
    // and 0x1F25, 0x7000 ^ (0x1F25 << 2) = 0xC94, so version 7's word is 0x07C94. value << degree
    // must stay below bit 31.
    int remainder = value << degree;
    for (int bit = 30; bit >= degree; --bit)
        if ((remainder >> bit) & 1)
            remainder ^= poly << (bit - degree);
    return remainder;
}

int countBits(const Common::BitMatrix& matrix)
{
    // Counts dark modules. On a function-pattern matrix, this is the number of modules reserved
    // from data.
    int count = 0;
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            count += matrix.get(x, y) ? 1 : 0;
    return count;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Tables

TEST(QrCodeVersion, CodewordTotalsMatchTheModulesLeftForData)
{
    // Every module outside the function patterns carries data; 0 to 7 remainder bits are left over.
    for (int number = 1; number <= 40; ++number) {
        SCOPED_TRACE(number);
        const Version& version = Version::getVersionForNumber(number);
        // The dimension grows by 4 per version, from 21 at version 1 to 177 at version 40.
        const int dimension = version.DimensionForVersion();
        EXPECT_EQ(dimension, 17 + 4 * number);
        // For version 1, the 26 codewords take 208 of the 441 modules. The integer division
        // tolerates up to 7 leftover modules.
        const int dataModules = dimension * dimension - countBits(version.buildFunctionPattern());
        EXPECT_EQ(dataModules / 8, version.TotalCodewords());
        EXPECT_LT(dataModules % 8, 8);
        for (const ErrorCorrectionLevel* level :
             {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H}) {
            // For each level, blocks × (data + EC per block) must add up to every codeword. For
            // example, version 5-Q gives 2 × (15 + 18) + 2 × (16 + 18) = 134.
            const Version::ECBlocks& blocks = version.getECBlocksForLevel(*level);
            int total = 0;
            int previousData = 0;
            for (const Version::ECB& ecb : blocks.getECBlocks()) {
                total += ecb.Count() * (ecb.DataCodewords() + blocks.ECCodewordsPerBlock());
                // A second block size is exactly one data codeword longer.
                if (previousData != 0) {
                    EXPECT_EQ(ecb.DataCodewords(), previousData + 1);
                }
                previousData = ecb.DataCodewords();
            }
            EXPECT_EQ(total, version.TotalCodewords());
        }
    }
}

TEST(QrCodeVersion, TellingRowsOfTheStandardTables)
{
    const Version& v1 = Version::getVersionForNumber(1);
    // Version 1 has no alignment pattern. At level H, its single block of 9 data and 17 EC
    // codewords uses all 26 codewords.
    EXPECT_EQ(v1.TotalCodewords(), 26);
    EXPECT_TRUE(v1.AlignmentPatternCenters().empty());
    EXPECT_EQ(v1.getECBlocksForLevel(ErrorCorrectionLevel::H).ECCodewordsPerBlock(), 17);
    EXPECT_EQ(v1.getECBlocksForLevel(ErrorCorrectionLevel::H).getECBlocks()[0].DataCodewords(), 9);

    const Version& v5 = Version::getVersionForNumber(5);
    const Version::ECBlocks& v5q = v5.getECBlocksForLevel(ErrorCorrectionLevel::Q);
    // Four blocks of 18 EC codewords each give the 72 EC codewords.
    EXPECT_EQ(v5q.ECCodewordsPerBlock(), 18);
    EXPECT_EQ(v5q.NumBlocks(), 4);
    EXPECT_EQ(v5q.TotalECCodewords(), 72);

    const Version& v40 = Version::getVersionForNumber(40);
    EXPECT_EQ(v40.TotalCodewords(), 3706);
    const Version::ECBlocks& v40h = v40.getECBlocksForLevel(ErrorCorrectionLevel::H);
    ASSERT_EQ(v40h.getECBlocks().size(), 2u);
    // At 40-H, 20 blocks of the first size and 61 of the second make 81 blocks.
    EXPECT_EQ(v40h.getECBlocks()[0].Count(), 20);
    EXPECT_EQ(v40h.getECBlocks()[1].Count(), 61);
    // After the fixed 6, the centres step by 28 from 30 to 170.
    EXPECT_EQ(std::vector<int>(v40.AlignmentPatternCenters().begin(), v40.AlignmentPatternCenters().end()),
              (std::vector<int>{6, 30, 58, 86, 114, 142, 170}));
    // ToString gives the bare number.
    EXPECT_EQ(v40.ToString(), "40");
}

TEST(QrCodeVersion, AlignmentCentresFollowTheSpacingRule)
{
    // Centres run from 6 to dimension - 7 in equal even steps (version 32 excepted: 26), the
    // first gap taking the remainder.
    for (int number = 2; number <= 40; ++number) {
        SCOPED_TRACE(number);
        // Version 7 as a worked case: count = 3 and step = (28 + 6 + 1) / 4 * 2 = 16, giving
        // centres 6, 22 and 38. The integer division rounds down before the doubling keeps the
        // step even.
        const int count = number / 7 + 2;
        const int step = number == 32 ? 26 : (number * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
        std::vector<int> expected(static_cast<size_t>(count));
        expected[0] = 6;
        // Fills from the last centre, dimension - 7 = 4n + 10, back to index 1, one step lower
        // each time. Index 0 stays 6.
        for (int i = count - 1, position = number * 4 + 10; i >= 1; --i, position -= step)
            expected[static_cast<size_t>(i)] = position;
        const auto centres = Version::getVersionForNumber(number).AlignmentPatternCenters();
        EXPECT_EQ(std::vector<int>(centres.begin(), centres.end()), expected);
    }
}

TEST(QrCodeVersion, VersionInformationIsBchCodedAndToleratesThreeErrors)
{
    for (int number = 7; number <= 40; ++number) {
        SCOPED_TRACE(number);
        // Six version bits sit above a 12-bit BCH remainder, forming an 18-bit word. Version 7
        // gives 0x07C94, as traced in bchRemainder.
        const int code = (number << 12) | bchRemainder(number, 0x1F25);
        // The table is indexed from version 7, the first version whose word is checked here.
        EXPECT_EQ(Version::VERSION_DECODE_INFO[static_cast<size_t>(number - 7)], code);
        EXPECT_EQ(Version::decodeVersionInformation(code)->VersionNumber(), number);
        // This mask flips three bits (11, 7 and 0). The next line adds bit 1, making four.
        EXPECT_EQ(Version::decodeVersionInformation(code ^ 0b100010000001)->VersionNumber(), number);
        // Four errors are beyond the code (minimum distance 8).
        EXPECT_FALSE(Version::decodeVersionInformation(code ^ 0b100010000011).has_value());
    }
}

TEST(QrCodeVersion, NumbersAndDimensions)
{
    // Only 1 to 40 are versions, and numbers outside that range throw rather than returning
    // nothing.
    EXPECT_THROW(Version::getVersionForNumber(0), ArgumentException);
    EXPECT_THROW(Version::getVersionForNumber(41), ArgumentException);
    struct Case {
        int dimension;
        int version; // 0: none
    };
    // A dimension must be 17 + 4n with n in 1..40. Here 17 gives n = 0, 181 gives 41, and 22 and
    // 23 leave a remainder, so these name no version, and the call returns nothing rather than
    // throwing.
    for (const Case& c : {Case{21, 1}, Case{25, 2}, Case{45, 7}, Case{177, 40}, Case{17, 0}, Case{22, 0},
                          Case{23, 0}, Case{181, 0}, Case{1, 0}, Case{-3, 0}}) {
        SCOPED_TRACE(c.dimension);
        const auto version = Version::getProvisionalVersionForDimension(c.dimension);
        EXPECT_EQ(version ? version->VersionNumber() : 0, c.version);
    }
}

TEST(QrCodeFormatInformation, DecodesMaskedAndUnmaskedCodesWithUpToThreeErrors)
{
    // Every data value, BCH coded and masked.
    for (int data = 0; data < 32; ++data) {
        SCOPED_TRACE(data);
        // Five data bits sit above the 10-bit remainder from 0x537, making 15 bits, which are then
        // XORed with the mask. The top two data bits are the level and the low three the mask, as
        // the checks below read them.
        const int code = ((data << 10) | bchRemainder(data, 0x537)) ^ FormatInformation::FORMAT_INFO_MASK_QR;
        const auto info = FormatInformation::decodeFormatInformation(code, code);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->errorCorrectionLevel().Bits(), data >> 3);
        EXPECT_EQ(info->dataMask(), data & 7);
        // Three errors in each copy still decode; a clean second copy rescues a bad first one.
        EXPECT_EQ(FormatInformation::decodeFormatInformation(code ^ 0b10101, code ^ 0b1000000000011), info);
        // The first copy has five flipped bits here, more than three, so only the untouched second
        // copy can match.
        EXPECT_EQ(FormatInformation::decodeFormatInformation(code ^ 0b11111, code), info);
    }
    // Data 0 (level bits 00, mask 0) has a zero BCH part, so its masked word is the mask pattern
    // alone.
    const auto m0 = FormatInformation::decodeFormatInformation(0x5412, 0x5412);
    ASSERT_TRUE(m0.has_value());
    EXPECT_EQ(m0->errorCorrectionLevel(), ErrorCorrectionLevel::M);
    EXPECT_EQ(m0->dataMask(), 0);
    // Written without the mask: found by the second attempt.
    EXPECT_EQ(FormatInformation::decodeFormatInformation(0x0000, 0x0000), m0);
    // Four errors in both copies: nothing within reach.
    EXPECT_FALSE(FormatInformation::decodeFormatInformation(0x5412 ^ 0b1111, 0x5412 ^ 0b11110000).has_value());
    // -1 has all 32 bits set, so it differs from 0 in every bit.
    EXPECT_EQ(FormatInformation::numBitsDiffering(0, -1), 32);
    // The hash puts 1 for level M above the three mask bits, although M's format bits are 00.
    EXPECT_EQ(m0->GetHashCode(), (1 << 3) | 0);
}

TEST(QrCodeTables, LevelsModesAndMasks)
{
    // Format bits do not follow L, M, Q, H order: 0 is M, 1 is L, 2 is H and 3 is Q.
    EXPECT_EQ(ErrorCorrectionLevel::forBits(0), ErrorCorrectionLevel::M);
    EXPECT_EQ(ErrorCorrectionLevel::forBits(1), ErrorCorrectionLevel::L);
    EXPECT_EQ(ErrorCorrectionLevel::forBits(2), ErrorCorrectionLevel::H);
    EXPECT_EQ(ErrorCorrectionLevel::forBits(3).ToString(), "Q");
    EXPECT_THROW(ErrorCorrectionLevel::forBits(4), ArgumentException);
    EXPECT_THROW(ErrorCorrectionLevel::forBits(-1), ArgumentException);

    // Mode bits 0xD mean HANZI and 5 means FNC1 in first position. Both 6 and 16 name no mode and
    // throw.
    EXPECT_EQ(Mode::forBits(0xD), Mode::HANZI);
    EXPECT_EQ(Mode::forBits(0x5).Name(), "FNC1_FIRST_POSITION");
    EXPECT_THROW(Mode::forBits(0x6), ArgumentException);
    EXPECT_THROW(Mode::forBits(16), ArgumentException);
    struct Case {
        const Mode* mode;
        int version;
        int bits;
    };
    // The cases sit on the count-width boundaries. Numeric counts widen from 10 to 12 bits at
    // version 10 and to 14 bits at 27, and byte counts take 8 bits at version 1 and 16 at 40.
    for (const Case& c : {Case{&Mode::NUMERIC, 9, 10}, Case{&Mode::NUMERIC, 10, 12}, Case{&Mode::NUMERIC, 27, 14},
                          Case{&Mode::ALPHANUMERIC, 26, 11}, Case{&Mode::BYTE, 1, 8}, Case{&Mode::BYTE, 40, 16},
                          Case{&Mode::KANJI, 40, 12}, Case{&Mode::HANZI, 10, 10}}) {
        SCOPED_TRACE(std::string(c.mode->Name()) + " " + std::to_string(c.version));
        EXPECT_EQ(c.mode->getCharacterCountBits(Version::getVersionForNumber(c.version)), c.bits);
    }
    // ECI carries no character count, so asking for its width throws with exactly this message.
    try {
        Mode::ECI.getCharacterCountBits(Version::getVersionForNumber(1));
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Character count doesn't apply to this mode");
    }

    // Mask references run from 0 to 7, so 8 throws.
    EXPECT_THROW(DataMask::forReference(8), ArgumentException);
    // Mask 101 inverts where (i j) mod 2 + (i j) mod 3 = 0: row 0 and column 0 entirely, (1, 1) not.
    const DataMask& mask = DataMask::forReference(5);
    EXPECT_TRUE(mask.isMasked(0, 7));
    EXPECT_TRUE(mask.isMasked(6, 0));
    EXPECT_FALSE(mask.isMasked(1, 1));
    // At (6, 6) the product 36 is divisible by both 2 and 3, so both terms are zero and the module
    // is masked.
    EXPECT_TRUE(mask.isMasked(6, 6));
}

// ---------------------------------------------------------------------------------------------
// Codeword extraction

TEST(QrCodeDataBlock, Version5QGivesTheExtraDataCodewordToTheLongerBlocks)
{
    // Each raw byte equals its index, so a codeword's value shows where interleaving took it from.
    ByteArray raw(134);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<uint8_t>(i);
    // 134 is version 5's total, 2 × 33 + 2 × 34. Blocks 0 and 1 are the short ones.
    const auto blocks = DataBlock::getDataBlocks(raw, Version::getVersionForNumber(5), ErrorCorrectionLevel::Q);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].NumDataCodewords(), 15);
    EXPECT_EQ(blocks[3].NumDataCodewords(), 16);
    EXPECT_EQ(blocks[0].Codewords().size(), 33u);
    EXPECT_EQ(blocks[3].Codewords().size(), 34u);
    // Interleaved: block b gets codewords b, b + 4, ...; the 16th data codewords (60, 61) go to the
    // longer blocks only, and their EC codewords start one position later.
    EXPECT_EQ(blocks[1].Codewords()[1], 5);
    // The first 15 rounds of four, codewords 0..59, fill positions 0..14 of every block, and
    // codeword 5 is block 1's entry in the second round. Then 60 and 61 go only to blocks 2 and 3.
    // EC codewords resume at 62 with block 0, so block 2's first EC codeword, at position 16, is
    // 64.
    EXPECT_EQ(blocks[2].Codewords()[15], 60);
    EXPECT_EQ(blocks[3].Codewords()[15], 61);
    EXPECT_EQ(blocks[0].Codewords()[15], 62);
    EXPECT_EQ(blocks[2].Codewords()[16], 64);
    // The last raw byte becomes block 3's last EC codeword.
    EXPECT_EQ(blocks[3].Codewords()[33], 133);
    // One byte short of the version's 134 throws instead of yielding partial blocks.
    EXPECT_THROW(DataBlock::getDataBlocks(ByteArray(133), Version::getVersionForNumber(5), ErrorCorrectionLevel::Q),
                 ArgumentException);
}

TEST(QrCodeBitMatrixParser, AcceptsOnlySquareSymbolSizes)
{
    // 22 is not 17 + 4n, 17 is below version 1's size, and the other three are not square. The
    // parser refuses each one, and the full decoder returns nothing rather than throwing.
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{22, 22}, {17, 17}, {19, 21}, {25, 21}, {21, 25}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        Common::BitMatrix matrix(width, height);
        EXPECT_FALSE(BitMatrixParser::createBitMatrixParser(matrix).has_value());
        EXPECT_FALSE(Decoder().decode(matrix).has_value());
    }
    // Even a blank matrix of a valid size yields a parser.
    Common::BitMatrix matrix(21);
    EXPECT_TRUE(BitMatrixParser::createBitMatrixParser(matrix).has_value());
}

TEST(QrCodeBitMatrixParser, ReadsFormatVersionAndCodewords)
{
    Common::BitMatrix symbol = parseSymbol(QrFixtures::VERSION_7_L);
    auto parser = BitMatrixParser::createBitMatrixParser(symbol);
    ASSERT_TRUE(parser.has_value());
    EXPECT_EQ(parser->readVersion()->VersionNumber(), 7);
    EXPECT_EQ(parser->readFormatInformation()->errorCorrectionLevel(), ErrorCorrectionLevel::L);
    const auto codewords = parser->readCodewords();
    ASSERT_TRUE(codewords.has_value());
    // 196 codewords, data and EC together, for version 7.
    EXPECT_EQ(codewords->size(), 196u);
    // Byte mode indicator 0100 opens the stream.
    EXPECT_EQ((*codewords)[0] >> 4, 0x4);
    // remask() restores the symbol exactly.
    parser->remask();
    // The comparison is against a fresh parse, because `symbol` itself is what the parser reads
    // and works on.
    EXPECT_EQ(symbol, parseSymbol(QrFixtures::VERSION_7_L));
}

TEST(QrCodeBitMatrixParser, FallsBackToTheBottomLeftVersionBlock)
{
    Common::BitMatrix symbol = parseSymbol(QrFixtures::VERSION_7_L);
    // Wreck the top-right block (columns d-11..d-9, rows 0..5).
    for (int y = 0; y < 6; ++y)
        for (int x = 34; x < 37; ++x)
            symbol.flip(x, y);
    auto parser = BitMatrixParser::createBitMatrixParser(symbol);
    // With the top-right block inverted, the version still reads as 7. The data lies outside the
    // version blocks and decodes in full.
    EXPECT_EQ(parser->readVersion()->VersionNumber(), 7);
    EXPECT_EQ(Decoder().decode(symbol)->Text(), "Version seven symbol, read from both version blocks.");
}

TEST(QrCodeBitMatrixParser, VersionInformationReadableAsDecodingReadsIt)
{
    const Common::BitMatrix symbol = parseSymbol(QrFixtures::VERSION_7_L);
    // Only the two version blocks, as the detector samples them before a whole grid.
    Common::BitMatrix blocks(45, 45);
    // Copies only the two 6 × 3 version blocks: the top-right one at x 34..36, y 0..5, and its
    // bottom-left twin at x 0..5, y 34..36, read with the coordinates swapped.
    for (int across = 0; across < 6; ++across) {
        for (int along = 34; along <= 36; ++along) {
            if (symbol.get(along, across))
                blocks.set(along, across);
            if (symbol.get(across, along))
                blocks.set(across, along);
        }
    }
    EXPECT_TRUE(BitMatrixParser::versionInformationReadable(blocks));
    // Transposed (a mirrored print) reads too, as the decoder's second attempt does.
    Common::BitMatrix transposed(45, 45);
    // Transposing moves each block's bits into the other block's position.
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 45; ++x)
            if (blocks.get(x, y))
                transposed.set(y, x);
    EXPECT_TRUE(BitMatrixParser::versionInformationReadable(transposed));
    // Blank blocks name no version; neither does a version of another size (the blocks of version
    // 7 in a grid of version 8).
    Common::BitMatrix blank(45, 45);
    EXPECT_FALSE(BitMatrixParser::versionInformationReadable(blank));
    // Version 8 is 49 wide, so its blocks sit at 38..40 (49 - 11 to 49 - 9). Version 7's bits
    // placed there do not match that size.
    Common::BitMatrix larger(49, 49);
    for (int across = 0; across < 6; ++across) {
        for (int along = 0; along < 3; ++along) {
            if (symbol.get(34 + along, across))
                larger.set(38 + along, across);
            if (symbol.get(across, 34 + along))
                larger.set(across, 38 + along);
        }
    }
    EXPECT_FALSE(BitMatrixParser::versionInformationReadable(larger));
    EXPECT_FALSE(Decoder().decode(larger).has_value());
    // Below version 7 the size alone gives the version.
    Common::BitMatrix small(41, 41);
    // Version 6 is 41 wide, and a blank 41 × 41 matrix passes.
    EXPECT_TRUE(BitMatrixParser::versionInformationReadable(small));
}

// ---------------------------------------------------------------------------------------------
// Bitstream parsing

TEST(QrCodeBitStreamParser, SegmentsAndHeaders)
{
    // Streams are read as version 1. Each starts with a 4-bit mode: 1 numeric, 2 alphanumeric, 4
    // byte, 7 ECI, 8 Kanji, 0xD Hanzi, 3 structured append or 5 FNC1. Counts take 10, 9 and 8 bits
    // for numeric, alphanumeric and byte, and 8 bits for Kanji and Hanzi, whose characters take 13
    // bits each. Hanzi puts a 4-bit subset (1 is GB 2312) before its count, and a subset-2 segment
    // of count 0 is passed over. Numeric groups take 10 bits per three digits, 7 per two and 4 per
    // one, so values above 999, 99 and 9 fail.
    struct Case {
        const char* name;
        ByteArray bytes;
        std::optional<std::string> text; // nullopt: no result
    };
    // An alphanumeric pair is 45 × first + second in 11 bits, so 2024 = 44 × 45 + 44 is the
    // largest and 2025 fails, while 10 × 45 + 11 gives A then B, and an odd last character takes 6
    // bits. Under FNC1 the pairs spell A%%B%C0: a doubled % becomes one %, and a lone % becomes GS
    // (0x1D). The literal is split because "\x1DC0" would read C and 0 as hex digits. A designator
    // byte below 0x80 is the whole ECI, while 0x81 0x02 is two bytes giving (0x01 << 8) | 0x02 =
    // 258.
    const std::vector<Case> cases{
        {"numeric 4 digits", StreamBuilder().bits(1, 4).bits(4, 10).bits(123, 10).bits(4, 4).bits(0, 4).build(), "1234"},
        {"numeric group out of range", StreamBuilder().bits(1, 4).bits(3, 10).bits(1000, 10).build(), std::nullopt},
        {"numeric pair out of range", StreamBuilder().bits(1, 4).bits(2, 10).bits(100, 7).build(), std::nullopt},
        {"numeric digit out of range", StreamBuilder().bits(1, 4).bits(1, 10).bits(10, 4).build(), std::nullopt},
        {"alphanumeric 2024", StreamBuilder().bits(2, 4).bits(2, 9).bits(2024, 11).build(), "::"},
        {"alphanumeric 2025", StreamBuilder().bits(2, 4).bits(2, 9).bits(2025, 11).build(), std::nullopt},
        {"alphanumeric odd count", StreamBuilder().bits(2, 4).bits(3, 9).bits(10 * 45 + 11, 11).bits(36, 6).build(), "AB "},
        {"FNC1 first position",
         StreamBuilder().bits(5, 4).bits(2, 4).bits(7, 9).bits(10 * 45 + 38, 11).bits(38 * 45 + 11, 11)
             .bits(38 * 45 + 12, 11).bits(0, 6).build(),
         std::string("A%B\x1D") + "C0"},
        {"byte without ECI, UTF-8 guessed", StreamBuilder().bits(4, 4).bits(2, 8).bytes({0xC3, 0xA9}).build(), "\xC3\xA9"},
        {"byte without ECI, Latin-1 guessed", StreamBuilder().bits(4, 4).bits(2, 8).bytes({'a', 0xE9}).build(), "a\xC3\xA9"},
        {"ECI 26 then byte", StreamBuilder().bits(7, 4).bits(26, 8).bits(4, 4).bits(2, 8).bytes({0xC3, 0xA9}).build(), "\xC3\xA9"},
        {"ECI 7 (Cyrillic) then byte", StreamBuilder().bits(7, 4).bits(7, 8).bits(4, 4).bits(1, 8).bytes({0xB4}).build(), "\xD0\x94"},
        {"ECI 258 unregistered", StreamBuilder().bits(7, 4).bytes({0x81, 0x02}).bits(4, 4).bits(1, 8).bytes({'a'}).build(), std::nullopt},
        {"ECI bits 111", StreamBuilder().bits(7, 4).bytes({0xE0, 0, 0, 0}).build(), std::nullopt},
        {"ECI designator cut short", StreamBuilder().bits(7, 4).bits(0x81, 8).build(), std::nullopt},
        {"count cut short", StreamBuilder().bits(1, 4).bits(1, 4).build(), std::nullopt},
        {"byte segment longer than the stream", StreamBuilder().bits(4, 4).bits(5, 8).bytes({'a', 'b'}).build(), std::nullopt},
        {"Kanji", StreamBuilder().bits(8, 4).bits(2, 8).bits(0x0D9F, 13).bits(0x1AAA, 13).build(), "\xE7\x82\xB9\xE8\x8C\x97"},
        // GB 2312 rows A1-A9 (here katakana and Cyrillic) take the first offset, B0-F7 the second.
        {"Hanzi GB2312", StreamBuilder().bits(0xD, 4).bits(1, 4).bits(3, 8).bits(0x122F, 13).bits(0x181, 13)
             .bits(0x247, 13).build(), "\xE4\xB8\xAD\xE3\x82\xA2\xD0\x96"},
        {"Hanzi other subset is skipped", StreamBuilder().bits(0xD, 4).bits(2, 4).bits(0, 8).bits(1, 4).bits(1, 10).bits(7, 4).build(), "7"},
        {"Hanzi subset cut short", StreamBuilder().bits(1, 4).bits(1, 10).bits(7, 4).bits(0xD, 4).build(), std::nullopt},
        {"Hanzi count cut short", ByteArray{0xD1}, std::nullopt},
        {"unknown mode 6", StreamBuilder().bits(6, 4).build(), std::nullopt},
        {"CR LF kept as encoded", StreamBuilder().bits(4, 4).bits(5, 8).bytes({'a', '\r', '\n', 'b', '\n'}).build(), "a\r\nb\n"},
        {"structured append cut short", StreamBuilder().bits(3, 4).bits(0x21, 8).build(), std::nullopt},
        {"empty stream", ByteArray{}, ""},
    };
    // Streams that end early give no result rather than throwing: a missing count, ECI byte, Hanzi
    // subset or parity, or a byte count of 5 with only 2 bytes present. So does the unknown mode
    // 6. The empty stream still yields a result, with empty text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = parse(c.bytes);
        ASSERT_EQ(result.has_value(), c.text.has_value());
        if (result) {
            // Text() is UTF-8. Byte data without an ECI is kept when it already forms valid UTF-8
            // and is otherwise read as Latin-1, which is why 'a' 0xE9 grows to three bytes.
            EXPECT_EQ(result->Text(), c.text);
        }
    }
}

TEST(QrCodeBitStreamParser, ResultFields)
{
    // Structured append 33 / 90, then a numeric segment: no byte segments.
    const ByteArray withAppend = StreamBuilder().bits(3, 4).bits(0x21, 8).bits(0x5A, 8).bits(1, 4).bits(1, 10).bits(5, 4).build();
    // The stream is mode 3, a sequence byte (0x21) and a parity byte (0x5A), then one numeric
    // digit.
    const auto appended = parse(withAppend);
    ASSERT_TRUE(appended.has_value());
    EXPECT_TRUE(appended->StructuredAppend());
    EXPECT_EQ(appended->StructuredAppendSequenceNumber(), 33);
    EXPECT_EQ(appended->StructuredAppendParity(), 90);
    EXPECT_FALSE(appended->byteSegments().has_value());
    EXPECT_EQ(appended->ECLevel(), "M");
    // RawBytes is the input stream itself, padding bits included.
    EXPECT_EQ(appended->RawBytes(), withAppend);

    const auto plain = parse(StreamBuilder().bits(4, 4).bits(1, 8).bytes({'x'}).bits(4, 4).bits(2, 8).bytes({'y', 'z'}).build());
    ASSERT_TRUE(plain.has_value());
    EXPECT_FALSE(plain->StructuredAppend());
    // Without structured append, the sequence number reads -1.
    EXPECT_EQ(plain->StructuredAppendSequenceNumber(), -1);
    ASSERT_TRUE(plain->byteSegments().has_value());
    // Byte segments are kept separately in stream order, not merged.
    EXPECT_EQ(*plain->byteSegments(), (ByteSegments{{'x'}, {'y', 'z'}}));

    // The CHARACTER_SET hint decides when there is no ECI; an unknown name falls back to UTF-8.
    const ByteArray latin = StreamBuilder().bits(4, 4).bits(1, 8).bytes({0xC4}).build();
    // With no ECI, the hint's character set decides: 0xC4 under ISO-8859-5 comes out as the UTF-8
    // bytes D0 A4.
    DecodeHints cyrillic{{DecodeHintType::CHARACTER_SET, std::string("ISO-8859-5")}};
    EXPECT_EQ(parse(latin, 1, &cyrillic)->Text(), "\xD0\xA4");
    DecodeHints unknown{{DecodeHintType::CHARACTER_SET, std::string("NO-SUCH-CHARSET")}};
    // Under the unknown name, the valid two-byte UTF-8 sequence passes through unchanged.
    EXPECT_EQ(parse(StreamBuilder().bits(4, 4).bits(2, 8).bytes({0xC3, 0xA9}).build(), 1, &unknown)->Text(), "\xC3\xA9");

    // Versions 10 and up count bytes in 16 bits.
    EXPECT_EQ(parse(StreamBuilder().bits(4, 4).bits(1, 16).bytes({'Q'}).build(), 10)->Text(), "Q");
}

// ---------------------------------------------------------------------------------------------
// Bit-matrix decoding

TEST(QrCodeDecoder, DecodesSymbolsOfAnIndependentEncoder)
{
    Decoder decoder;
    Common::BitMatrix v1 = parseSymbol(QrFixtures::VERSION_1_M);
    // A plain read gives the text and level M, with no mirroring metadata in Other().
    const auto result = decoder.decode(v1);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Text(), "BARVIK 123");
    EXPECT_EQ(result->ECLevel(), "M");
    EXPECT_FALSE(result->Other().has_value());

    Common::BitMatrix v7 = parseSymbol(QrFixtures::VERSION_7_L);
    EXPECT_EQ(decoder.decode(v7)->Text(), "Version seven symbol, read from both version blocks.");

    // The row-array form.
    const Common::BitMatrix symbol = parseSymbol(QrFixtures::VERSION_1_M);
    std::vector<std::vector<bool>> rows(21, std::vector<bool>(21));
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = symbol.get(x, y);
    // The nested vector is read as rows indexed [y][x] and gives the same text.
    EXPECT_EQ(decoder.decode(rows)->Text(), "BARVIK 123");
    // One row longer than the others gives no result, while an empty outer vector throws instead,
    // with this message.
    rows[3].push_back(true);
    EXPECT_FALSE(decoder.decode(rows).has_value());
    try {
        decoder.decode(std::vector<std::vector<bool>>{});
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Both dimensions must be greater than 0");
    }
}

TEST(QrCodeDecoder, ReadsMirroredSymbolsAndMarksThem)
{
    // The transposed grid still decodes, and the result carries QRCodeDecoderMetaData with
    // IsMirrored set.
    Common::BitMatrix mirrored = QrFixtures::transpose(parseSymbol(QrFixtures::VERSION_7_L));
    const auto result = Decoder().decode(mirrored);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Text(), "Version seven symbol, read from both version blocks.");
    const auto* metadata = std::any_cast<QRCodeDecoderMetaData>(&result->Other());
    ASSERT_NE(metadata, nullptr);
    EXPECT_TRUE(metadata->IsMirrored());

    // With four points, the correction swaps the first and third and leaves the fourth. With two
    // points, the first stays where it was.
    ResultPoints points{ResultPoint(1, 1), ResultPoint(2, 2), ResultPoint(3, 3), ResultPoint(4, 4)};
    metadata->applyMirroredCorrection(points);
    EXPECT_EQ(points[0], ResultPoint(3, 3));
    EXPECT_EQ(points[2], ResultPoint(1, 1));
    EXPECT_EQ(points[3], ResultPoint(4, 4));
    ResultPoints two{ResultPoint(1, 1), ResultPoint(2, 2)};
    metadata->applyMirroredCorrection(two);
    EXPECT_EQ(two[0], ResultPoint(1, 1));
}

TEST(QrCodeDecoder, ReedSolomonRepairsDamageUpToTheLevelsCapacity)
{
    // Version 1-M corrects up to 5 of its 26 codewords (10 EC codewords, 2 kept for detection).
    // Damage a 3x3 corner of the data region: at most 3 codewords.
    Common::BitMatrix damaged = parseSymbol(QrFixtures::VERSION_1_M);
    // Nine modules in the bottom-right corner are flipped, all inside the data region.
    for (int y = 18; y < 21; ++y)
        for (int x = 18; x < 21; ++x)
            damaged.flip(x, y);
    // The original text must come back despite the flipped modules.
    EXPECT_EQ(Decoder().decode(damaged)->Text(), "BARVIK 123");

    // Wiping the lower half of the data region is beyond repair: no result, no exception.
    Common::BitMatrix wrecked = parseSymbol(QrFixtures::VERSION_1_M);
    // 11 rows × 12 columns = 132 modules are inverted, spread over far more than 5 codewords.
    for (int y = 10; y < 21; ++y)
        for (int x = 9; x < 21; ++x)
            wrecked.flip(x, y);
    EXPECT_FALSE(Decoder().decode(wrecked).has_value());
}
