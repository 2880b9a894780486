// MaxiCode codeword layout, error correction and text: symbols built codeword by codeword, so
// each case shows exactly which codewords give which text.

#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonEncoder.h"
#include "barvik/maxicode/decoder/BitMatrixParser.h"
#include "barvik/maxicode/decoder/DecodedBitStreamParser.h"
#include "barvik/maxicode/decoder/Decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::Maxicode::Internal;

namespace {

constexpr uint8_t PAD_A = 33;
constexpr char16_t GS = 0x1D;

// Message codewords after the mode codeword, padded with set A pads to the mode's data length.
std::vector<uint8_t> messageBytes(int mode, std::vector<uint8_t> message, size_t start = 1)
{
    std::vector<uint8_t> bytes(mode == 5 ? 78 : 94, PAD_A);
    bytes[0] = static_cast<uint8_t>(mode);
    std::copy(message.begin(), message.end(), bytes.begin() + static_cast<std::ptrdiff_t>(start));
    return bytes;
}

// Stores `value` in the 1-based bit numbers `bits`, most significant first.
void setBits(std::vector<uint8_t>& bytes, std::initializer_list<int> bits, int value)
{
    int shift = static_cast<int>(bits.size());
    for (const int bit : bits) {
        --shift;
        const int b = bit - 1;
        if ((value >> shift) & 1)
            bytes[static_cast<size_t>(b / 6)] |= static_cast<uint8_t>(1 << (5 - b % 6));
    }
}

// A mode 2 symbol's data: postal code, its length, country and service class in the primary
// message, `message` from codeword 10 on.
std::vector<uint8_t> structuredCarrier(int postcode, int length, int country, int service, std::vector<uint8_t> message)
{
    std::vector<uint8_t> bytes = messageBytes(2, std::move(message), 10);
    std::fill(bytes.begin() + 1, bytes.begin() + 10, 0);
    setBits(bytes, {33, 34, 35, 36, 25, 26, 27, 28, 29, 30, 19, 20, 21, 22, 23, 24, 13, 14, 15, 16, 17, 18, 7, 8, 9,
                    10, 11, 12, 1, 2},
            postcode);
    setBits(bytes, {39, 40, 41, 42, 31, 32}, length);
    setBits(bytes, {53, 54, 43, 44, 45, 46, 47, 48, 37, 38}, country);
    setBits(bytes, {55, 56, 57, 58, 59, 60, 49, 50, 51, 52}, service);
    return bytes;
}

// "[)>" RS "01" GS in set A codewords, '[' and '>' shifted to set B.
const std::vector<uint8_t> HEADER{59, 42, 41, 59, 40, 30, 48, 49, 29};

std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> textOf(const std::vector<uint8_t>& bytes, int mode)
{
    const auto result = DecodedBitStreamParser::decode(bytes, mode);
    if (!result)
        return std::nullopt;
    return result->Text();
}

// All 144 codewords of a symbol with the given data codewords (94 or 78), check codewords added.
std::array<uint8_t, 144> withCheckCodewords(const std::vector<uint8_t>& data)
{
    Common::ReedSolomon::ReedSolomonEncoder encoder(Common::ReedSolomon::GenericGF::MAXICODE_FIELD_64());
    std::array<uint8_t, 144> codewords{};
    std::vector<int> primary(data.begin(), data.begin() + 10);
    primary.resize(20);
    encoder.encode(primary, 10);
    std::copy(primary.begin(), primary.end(), codewords.begin());
    const int secondaryData = static_cast<int>(data.size()) - 10;
    const int secondaryEc = 124 - secondaryData;
    for (int parity = 0; parity < 2; ++parity) {
        std::vector<int> half;
        for (int i = parity; i < secondaryData; i += 2)
            half.push_back(data[static_cast<size_t>(10 + i)]);
        half.resize(62);
        encoder.encode(half, secondaryEc / 2);
        for (int i = 0; i < 62; ++i)
            codewords[static_cast<size_t>(20 + 2 * i + parity)] = static_cast<uint8_t>(half[static_cast<size_t>(i)]);
    }
    return codewords;
}

// The 30 x 33 modules carrying `codewords`, with the dark orientation modules.
Common::BitMatrix toModules(const std::array<uint8_t, 144>& codewords)
{
    Common::BitMatrix bits(30, 33);
    for (int y = 0; y < 33; ++y) {
        for (int x = 0; x < 30; ++x) {
            const int n = BitMatrixParser::BITNR()[static_cast<size_t>(y)][static_cast<size_t>(x)];
            if ((n >= 0 && ((codewords[static_cast<size_t>(n / 6)] >> (5 - n % 6)) & 1)) ||
                n == BitMatrixParser::DARK_MODULE)
                bits.set(x, y);
        }
    }
    return bits;
}

} // namespace

TEST(MaxiCodeBitMatrixParser, EveryMessageBitHasOneModule)
{
    std::multiset<int> bits;
    for (const auto& row : BitMatrixParser::BITNR())
        for (const int n : row)
            if (n >= 0)
                bits.insert(n);
    ASSERT_EQ(bits.size(), 864u);
    EXPECT_EQ(std::set<int>(bits.begin(), bits.end()).size(), 864u);
    EXPECT_EQ(*bits.begin(), 0);
    EXPECT_EQ(*bits.rbegin(), 863);
}

TEST(MaxiCodeBitMatrixParser, ReadsCodewordsBackFromModules)
{
    std::array<uint8_t, 144> codewords{};
    for (size_t i = 0; i < codewords.size(); ++i)
        codewords[i] = static_cast<uint8_t>((i * 37 + 11) % 64);
    EXPECT_EQ(BitMatrixParser(toModules(codewords)).readCodewords(), codewords);
}

TEST(MaxiCodeDecodedBitStreamParser, DecodesTexts)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int mode;
        std::u16string expected;
    };
    std::vector<uint8_t> header = HEADER;
    header.insert(header.end(), {57, 54, 1, 2, 3}); // "96ABC"
    const std::vector<Case> cases{
        {"mode 2", structuredCarrier(12345, 5, 840, 1, {1, 2, 3}), 2, u"12345\u001D840\u001D001\u001DABC"},
        {"mode 2 after the header", structuredCarrier(12345, 5, 840, 1, header), 2,
         u"[)>\u001E01\u001D9612345\u001D840\u001D001\u001DABC"},
        {"postal code padded to its length", structuredCarrier(1234, 9, 840, 1, {1}), 2,
         u"000001234\u001D840\u001D001\u001DA"},
        {"postal code of length 0", structuredCarrier(1234, 0, 276, 5, {}), 2, u"1234\u001D276\u001D005\u001D"},
        // The header may be all the message holds: the fields then follow it directly.
        {"header alone", structuredCarrier(12345, 5, 840, 1, HEADER), 2,
         u"[)>\u001E01\u001D12345\u001D840\u001D001\u001D"},
        {"mode 4", messageBytes(4, {8, 9, 32, 1}), 4, u"HI A"},
        {"numeric shift", messageBytes(4, {31, 0, 0, 0, 0, 1, 2}), 4, u"000000001B"},
        {"numeric shift, nine digits", messageBytes(4, {31, 59, 38, 44, 39, 63}), 4, u"999999999"},
        {"one shift to set B", messageBytes(4, {59, 1, 1}), 4, u"aA"},
        {"two shifts to set A from set B", messageBytes(4, {63, 56, 1, 2, 3}), 4, u"ABc"},
        {"set C shift and lock", messageBytes(4, {60, 60, 1, 32, 58, 1}), 4, u"\u00C1\u00DBA"},
        {"set C end codes", messageBytes(4, {60, 31, 0, 0, 0, 0, 2}), 4, u"000000002"},
        {"set E control characters", messageBytes(4, {62, 30, 62, 1}), 4, u"\u001B\u0001"},
        {"pad inside the text stays", messageBytes(4, {1, PAD_A, 2}), 4, u"A\uFFFCB"},
        {"mode 5", messageBytes(5, {5, 14, 8}), 5, u"ENH"},
        {"mode 6 reads like mode 4", messageBytes(6, {16, 18, 15}), 6, u"PRO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = DecodedBitStreamParser::decode(c.bytes, c.mode);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), utf8(c.expected));
        EXPECT_EQ(result->ECLevel(), std::to_string(c.mode));
        EXPECT_EQ(result->RawBytes()->size(), c.mode == 5 ? 78u : 94u);
    }
}

TEST(MaxiCodeDecodedBitStreamParser, EciSelectsTheCharacterSetOfTheBytesThatFollow)
{
    // ECI 26 (UTF-8), then the bytes C3 A9 ("é"): set C value 3 and set E value 44.
    EXPECT_EQ(textOf(messageBytes(4, {1, 27, 26, 60, 3, 62, 44, 2}), 4), "A\xC3\xA9" "B");
    // A two-codeword designator: ECI 7 (ISO-8859-5), byte 0xD0 (set C value 16) is U+0430.
    EXPECT_EQ(textOf(messageBytes(4, {27, 0x20, 7, 60, 16}), 4), "\xD0\xB0");
    // Without an ECI the bytes are ISO-8859-1.
    EXPECT_EQ(textOf(messageBytes(4, {60, 3}), 4), "\xC3\x83");
}

TEST(MaxiCodeDecodedBitStreamParser, MalformedMessagesGiveNoResult)
{
    EXPECT_FALSE(textOf(messageBytes(4, {}), 1));
    EXPECT_FALSE(textOf(std::vector<uint8_t>(93, PAD_A), 4)); // too short for the mode
    std::vector<uint8_t> numericAtEnd = messageBytes(4, {});
    numericAtEnd[90] = 31;
    EXPECT_FALSE(textOf(numericAtEnd, 4));
    std::vector<uint8_t> eciAtEnd = messageBytes(4, {});
    eciAtEnd[93] = 27;
    EXPECT_FALSE(textOf(eciAtEnd, 4));
    EXPECT_FALSE(textOf(messageBytes(4, {27, 0x3F}), 4)); // no designator starts 1111
    EXPECT_FALSE(textOf(messageBytes(4, {27, 0x2F, 0x3F}), 4)); // ECI 1023 is not a character set
    EXPECT_FALSE(textOf(messageBytes(4, {64}), 4));
    EXPECT_FALSE(textOf(structuredCarrier(1, 11, 840, 1, {}), 2));
}

TEST(MaxiCodeDecoder, CorrectsErrorsUpToTheBlocksCapacity)
{
    const Decoder decoder;
    const std::array<uint8_t, 144> clean = withCheckCodewords(messageBytes(4, {8, 5, 12, 12, 15}));
    {
        const auto result = decoder.decode(toModules(clean));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), "HELLO");
        EXPECT_EQ(result->ErrorsCorrected(), 0);
    }
    // Five errors in the primary message and ten in each half of the secondary one.
    std::array<uint8_t, 144> damaged = clean;
    for (const size_t i : {0, 3, 7, 12, 19})
        damaged[i] ^= 0x15;
    for (size_t i = 0; i < 10; ++i) {
        damaged[20 + 4 * i] ^= static_cast<uint8_t>(i + 1);      // even half
        damaged[21 + 10 * i] ^= static_cast<uint8_t>(2 * i + 7); // odd half
    }
    {
        const auto result = decoder.decode(toModules(damaged));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), "HELLO");
        EXPECT_EQ(result->ErrorsCorrected(), 25);
    }
    // Past the capacity: no result. Whether the primary message still read tells a grid that found
    // the symbol's centre from one that found nothing.
    bool primaryRead = true;
    std::array<uint8_t, 144> primaryLost = clean;
    for (const size_t i : {0, 2, 4, 6, 8, 10})
        primaryLost[i] ^= 0x15;
    EXPECT_FALSE(decoder.decode(toModules(primaryLost), primaryRead));
    EXPECT_FALSE(primaryRead);
    std::array<uint8_t, 144> secondaryLost = clean;
    for (size_t i = 0; i < 11; ++i)
        secondaryLost[20 + 2 * i] ^= 0x2A;
    EXPECT_FALSE(decoder.decode(toModules(secondaryLost), primaryRead));
    EXPECT_TRUE(primaryRead);
    decoder.decode(toModules(clean), primaryRead);
    EXPECT_TRUE(primaryRead);
}

TEST(MaxiCodeDecoder, ReadsEveryModeWithItsErrorCorrection)
{
    const Decoder decoder;
    EXPECT_EQ(decoder.decode(toModules(withCheckCodewords(messageBytes(5, {5, 14, 8})))).value().Text(), "ENH");
    EXPECT_EQ(decoder.decode(toModules(withCheckCodewords(structuredCarrier(12345, 5, 840, 1, {1}))))
                  .value()
                  .Text(),
              "12345\x1D" "840\x1D" "001\x1D" "A");
    // Modes 0, 1 and 7 are not defined: no result even with valid check codewords, nor a primary
    // message that counts as read.
    for (const int mode : {0, 1, 7}) {
        bool primaryRead = true;
        EXPECT_FALSE(decoder.decode(toModules(withCheckCodewords(messageBytes(mode, {1, 2}))), primaryRead));
        EXPECT_FALSE(primaryRead);
    }
    // A matrix smaller than the symbol.
    EXPECT_FALSE(decoder.decode(Common::BitMatrix(29, 33)));
}
