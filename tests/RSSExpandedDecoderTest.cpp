// RSS Expanded field decoding: encodation methods, the general-purpose modes, the field parser and
// the malformed values that must not become element strings.

#include "barvik/oned/rss/expanded/decoders/AbstractExpandedDecoder.h"
#include "barvik/oned/rss/expanded/decoders/FieldParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD::RSS::Expanded;
using namespace Barvik::OneD::RSS::Expanded::Decoders;

namespace {

// Data bits written field by field, most significant bit first.
class Bits {
public:
    Bits& add(int value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            bits_.push_back(((value >> i) & 1) != 0);
        return *this;
    }
    Bits& add(const std::string& ones)
    {
        for (char c : ones)
            bits_.push_back(c == '1');
        return *this;
    }
    // A numeric pair (FNC1 is digit 10).
    Bits& digits(int first, int second) { return add(11 * first + second + 8, 7); }
    // The 12-digit item number body in four 10-bit blocks.
    Bits& gtin(int a, int b, int c, int d) { return add(a, 10).add(b, 10).add(c, 10).add(d, 10); }
    // Fills up to `size` bits the way encoders pad: from numeric mode a latch to alphanumeric
    // (0000), then repeated 00100 (a latch between alphanumeric and ISO/IEC 646).
    Bits& padTo(size_t size, bool fromNumeric = true)
    {
        std::string padding = fromNumeric ? "0000" : "";
        while (padding.size() + bits_.size() < size)
            padding += "00100";
        return add(padding.substr(0, size - bits_.size()));
    }

    Common::BitArray toBitArray() const
    {
        Common::BitArray array(static_cast<int>(bits_.size()));
        for (size_t i = 0; i < bits_.size(); ++i)
            if (bits_[i])
                array.set(static_cast<int>(i));
        return array;
    }
    size_t size() const { return bits_.size(); }

private:
    std::vector<bool> bits_;
};

std::optional<ElementString> decode(const Bits& bits)
{
    const Common::BitArray array = bits.toBitArray();
    const auto decoder = AbstractExpandedDecoder::createDecoder(array);
    if (!decoder)
        return std::nullopt;
    return decoder->parseInformation();
}

std::string text(const Bits& bits)
{
    const auto decoded = decode(bits);
    return decoded ? decoded->Text() : "<none>";
}

// The item number 9 501101 530003 (check digit 8) after its indicator digit 9: blocks 501, 101, 530, 003.
Bits& gtin9(Bits& bits) { return bits.gtin(501, 101, 530, 3); }

} // namespace

TEST(RSSExpandedDecoderTest, CompressedWeightMethods)
{
    // 0100: item number and weight in kilograms with three decimals.
    Bits kg;
    gtin9(kg.add("00100")).add(1234, 15);
    EXPECT_EQ(text(kg), "(01)95011015300038(3103)001234");

    // 0101: pounds, two decimals below 10000, else three decimals of weight - 10000.
    Bits lb;
    gtin9(lb.add("00101")).add(12345, 15);
    EXPECT_EQ(text(lb), "(01)95011015300038(3203)002345");
    Bits lb2;
    gtin9(lb2.add("00101")).add(1234, 15);
    EXPECT_EQ(text(lb2), "(01)95011015300038(3202)001234");

    // The fixed-layout methods take exactly their size.
    Bits longer = kg;
    longer.add(0, 12);
    EXPECT_EQ(text(longer), "<none>");
}

TEST(RSSExpandedDecoderTest, WeightAndDateMethods)
{
    struct Case {
        int method; // the seven bits after the linkage bit
        int weight;
        int date;
        const char* expected;
    };
    const Case cases[] = {
        {56, 123456, 38400, "(01)95011015300038(3101)023456"}, // 38400: no date
        {57, 12345, (23 * 12 + 11) * 32 + 31, "(01)95011015300038(3200)012345(11)231231"},
        {58, 987654, 5 * 32 + 1, "(01)95011015300038(3109)087654(13)000601"},
        {63, 0, 0, "(01)95011015300038(3200)000000(17)000100"},
        // Malformed values: a 20-bit weight of a million or more, a date past the year 99.
        {56, 1000000, 38400, "<none>"},
        {60, 1, 38401, "<none>"},
        {61, 1, 65535, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        Bits bits;
        gtin9(bits.add(c.method, 8)).add(c.weight, 20).add(c.date, 16);
        ASSERT_EQ(bits.size(), 84u);
        EXPECT_EQ(text(bits), c.expected);
    }
}

TEST(RSSExpandedDecoderTest, ItemNumberBlocksAboveThreeDigitsAreMalformed)
{
    Bits bits;
    bits.add("00100").gtin(501, 1000, 530, 3).add(1234, 15);
    EXPECT_EQ(text(bits), "<none>");
    Bits other;
    other.add("0100").add(0, 4).gtin(1023, 101, 530, 3).padTo(60);
    EXPECT_EQ(text(other), "<none>");
}

TEST(RSSExpandedDecoderTest, ItemNumberWithOtherIdentifiers)
{
    // 1 (AI01AndOtherAIs): the indicator digit in 4 bits, the item number, then general-purpose
    // data: (10)12 followed by the end of data.
    Bits bits;
    bits.add("0100").add(0, 4).gtin(950, 110, 153, 0);
    bits.digits(1, 0).digits(1, 2).padTo(72);
    const auto decoded = decode(bits);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Text(), "(01)09501101530003(10)12");
    const ApplicationIdentifierFields expected{{"01", "09501101530003"}, {"10", "12"}};
    EXPECT_EQ(decoded->Fields(), expected);

    // The item number needs 48 bits: a shorter symbol does not carry it whole.
    Bits truncated;
    truncated.add("0100").add(0, 4).add(950, 10).add(110, 10).add(15, 8);
    ASSERT_EQ(truncated.size(), 36u);
    EXPECT_EQ(text(truncated), "<none>");
}

TEST(RSSExpandedDecoderTest, PriceMethods)
{
    // 01100 (392x): price digits in general-purpose data; what follows an FNC1 is kept.
    Bits price;
    gtin9(price.add("0").add("01100").add("00")).add(2, 2);
    price.digits(1, 2).digits(9, 9).digits(10, 1).digits(0, 1).digits(2, 3).padTo(84);
    EXPECT_EQ(text(price), "(01)95011015300038(3922)1299(10)123");

    // 01101 (393x): a three-digit currency code before the price.
    Bits currency;
    gtin9(currency.add("0").add("01101").add("00")).add(1, 2).add(978, 10);
    currency.digits(7, 9).add(5 + 1, 4); // trailing single digit 5 in the last 4 bits
    EXPECT_EQ(text(currency), "(01)95011015300038(3931)978795");

    // A currency code of four digits is malformed; a 392x symbol of 48 bits has no room for a price.
    Bits badCurrency;
    gtin9(badCurrency.add("0").add("01101").add("00")).add(1, 2).add(1000, 10).digits(7, 9).padTo(72);
    EXPECT_EQ(text(badCurrency), "<none>");
    Bits noPrice;
    gtin9(noPrice.add("0").add("01100").add("00"));
    ASSERT_EQ(noPrice.size(), 48u);
    EXPECT_EQ(text(noPrice), "<none>");
}

TEST(RSSExpandedDecoderTest, GeneralPurposeModes)
{
    // 00 (any identifiers): "1012" numeric, latch to alphanumeric, "AB".
    Bits alpha;
    alpha.add("00000").digits(1, 0).digits(1, 2).add("0000").add(32, 6).add(33, 6);
    alpha.padTo(48, false);
    EXPECT_EQ(text(alpha), "(10)12AB");

    // ISO/IEC 646 through the alphanumeric latch: lower case and punctuation.
    Bits iso;
    iso.add("00000").digits(2, 1).add("0000").add("00100");
    iso.add('s' - 7, 7).add('n' - 7, 7).add(235, 8).add('R' - 1, 7).add(15, 5); // "sn&R", FNC1
    iso.add("000").digits(1, 0).digits(1, 2).padTo(96);
    EXPECT_EQ(text(iso), "(21)sn&R(10)12");

    // The last 4 bits: value 0 ends the data (both FNC1), value 5 is the digit 4.
    Bits endFnc1;
    endFnc1.add("00000").digits(1, 0).digits(1, 2).add(0, 4);
    ASSERT_EQ(endFnc1.size(), 23u);
    EXPECT_EQ(text(endFnc1), "(10)12");
    Bits endDigit;
    endDigit.add("00000").digits(1, 0).digits(1, 2).add(5, 4);
    EXPECT_EQ(text(endDigit), "(10)124");

    // A single digit above 9 in the last 4 bits is malformed.
    Bits badDigit;
    badDigit.add("00000").digits(1, 0).digits(1, 2).add(13, 4);
    EXPECT_EQ(text(badDigit), "<none>");
}

TEST(RSSExpandedDecoderTest, UnknownIdentifierEndsTheFields)
{
    // (11)231231 then the unknown identifier 23: it and everything after it are dropped.
    Bits bits;
    bits.add("00000").digits(1, 1).digits(2, 3).digits(1, 2).digits(3, 1).digits(2, 3).digits(1, 0).digits(1, 2);
    bits.padTo(72);
    EXPECT_EQ(text(bits), "(11)231231");
}

TEST(RSSExpandedDecoderTest, FieldParser)
{
    using FieldParser::parseFieldsInGeneralPurpose;
    struct Case {
        const char* raw;
        std::optional<ApplicationIdentifierFields> expected;
    };
    const Case cases[] = {
        {"1012AB", ApplicationIdentifierFields{{"10", "12AB"}}},
        {"0109501101530003310300123417231231",
         ApplicationIdentifierFields{{"01", "09501101530003"}, {"3103", "001234"}, {"17", "231231"}}},
        {"3103", std::nullopt},            // fixed field cut short
        {"392", std::nullopt},             // identifier without its fourth digit
        {"70012345678901234", ApplicationIdentifierFields{{"7001", "2345678901234"}}},
        {"1112345623", ApplicationIdentifierFields{{"11", "123456"}}}, // unknown 23 dropped
        {"9", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(parseFieldsInGeneralPurpose(c.raw), c.expected);
    }
}

TEST(RSSExpandedDecoderTest, TooFewBitsToChooseAMethod)
{
    EXPECT_EQ(text(Bits().add("01")), "<none>");
    EXPECT_EQ(text(Bits().add("0011")), "<none>");
    EXPECT_EQ(text(Bits().add("00000")), "");
}
