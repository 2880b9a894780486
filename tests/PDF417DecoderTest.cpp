// PDF417 error correction over GF(929), the bitstream parser and the row-indicator metadata.

#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"
#include "barvik/pdf417/decoder/DecodedBitStreamParser.h"
#include "barvik/pdf417/decoder/DetectionResultRowIndicatorColumn.h"
#include "barvik/pdf417/decoder/PDF417ScanningDecoder.h"
#include "barvik/pdf417/decoder/ec/ErrorCorrection.h"
#include "barvik/pdf417/decoder/ec/ModulusGF.h"
#include "barvik/pdf417/decoder/ec/ModulusPoly.h"
#include "barvik/pdf417/encoder/PDF417ErrorCorrection.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

using namespace Barvik;
using namespace Barvik::PDF417;
using namespace Barvik::PDF417::Internal;

namespace {

// Data codewords (descriptor first) followed by their error correction at `level`.
std::vector<int> withErrorCorrection(std::vector<int> data, int level)
{
    const std::vector<int> ec = PDF417ErrorCorrection::generateErrorCorrection(data, level);
    data.insert(data.end(), ec.begin(), ec.end());
    return data;
}

std::optional<std::string> parse(std::vector<int> data)
{
    data.insert(data.begin(), static_cast<int>(data.size()) + 1);
    const auto result = DecodedBitStreamParser::decode(data, "2");
    return result ? result->Text() : std::nullopt;
}

std::shared_ptr<const PDF417ResultMetadata> metadataOf(const Common::DecoderResult& result)
{
    return std::any_cast<std::shared_ptr<const PDF417ResultMetadata>>(result.Other());
}

} // namespace

TEST(PDF417ErrorCorrection, CorrectsUpToCapacityAndRefusesTooLongSequences)
{
    const EC::ErrorCorrection corrector;
    std::mt19937 random(417);
    for (int level = 0; level <= 8; ++level) {
        const int k = 2 << level;
        std::vector<int> data(static_cast<size_t>(std::max(3, 900 / (level + 2) - k)));
        for (int& codeword : data)
            codeword = static_cast<int>(random() % 900);
        data[0] = static_cast<int>(data.size());
        const std::vector<int> original = withErrorCorrection(data, level);
        if (original.size() > 928)
            continue;

        std::vector<int> received = original;
        int corrected = -1;
        ASSERT_TRUE(corrector.decode(received, k, {}, corrected));
        EXPECT_EQ(corrected, 0) << "all-zero syndromes";

        // k / 2 errors at distinct positions, some of them erasures (zeroed, listed).
        std::vector<int> erasures;
        for (int e = 0; e < k / 2; ++e) {
            const size_t position = (static_cast<size_t>(e) * 7919) % received.size();
            received[position] = (received[position] + 1 + static_cast<int>(random() % 927)) % 929;
            if (e % 3 == 0) {
                received[position] = 0;
                erasures.push_back(static_cast<int>(position));
            }
        }
        int errors = 0;
        for (size_t i = 0; i < received.size(); ++i)
            errors += received[i] != original[i];
        ASSERT_TRUE(corrector.decode(received, k, erasures, corrected)) << "level " << level;
        EXPECT_EQ(received, original);
        EXPECT_EQ(corrected, errors);
    }

    // Error locators repeat after 928 positions: longer sequences and values beyond 928 are refused.
    std::vector<int> tooLong(929, 0);
    int corrected = 0;
    EXPECT_FALSE(corrector.decode(tooLong, 8, {}, corrected));
    std::vector<int> outOfRange = withErrorCorrection({4, 1, 2, 3}, 0);
    outOfRange[1] = 2698;
    EXPECT_FALSE(corrector.decode(outOfRange, 2, {}, corrected));
}

TEST(PDF417ErrorCorrection, ModulusPolynomials)
{
    const EC::ModulusGF& field = EC::ModulusGF::PDF417_GF();
    EXPECT_EQ(field.exp(0), 1);
    EXPECT_EQ(field.multiply(field.inverse(3), 3), 1);
    const EC::ModulusPoly poly(field, {0, 0, 3, 0, 1});
    EXPECT_EQ(poly.Degree(), 2);
    EXPECT_EQ(poly.ToString(), "3x^2 + 1");
    EXPECT_EQ(poly.evaluateAt(1), 4);
    const auto [quotient, remainder] = poly.multiply(EC::ModulusPoly(field, {1, 5})).add(field.One()).divide(poly);
    EXPECT_EQ(quotient.Coefficients(), (std::vector<int>{1, 5}));
    EXPECT_EQ(remainder.Coefficients(), (std::vector<int>{1}));
    const EC::ModulusGF other(7, 3);
    try {
        (void)poly.add(EC::ModulusPoly(other, {1}));
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "ModulusPolys do not have same ModulusGF field");
    }
}

TEST(PDF417BitStream, TextCompaction)
{
    struct Case {
        std::vector<int> codewords;
        std::string text;
    };
    const std::vector<Case> cases{
        {{1 * 30 + 2}, "BC"},                        // data below 900 starts in text compaction
        {{29 * 30 + 6}, "]"},                        // punctuation shift, value 6
        {{29 * 30 + 27}, "}"},
        {{27 * 30 + 0, 27 * 30 + 1, 2 * 30 + 29}, "aBc"}, // lower latch, alpha shift, back in lower
        {{1 * 30 + 2, 913, 200, 3 * 30 + 29}, "BC\u00C8D"},  // a shifted byte, then text in the same submode
        {{1 * 30 + 29, 913, 65, 3 * 30 + 29}, "BAD"}, // the filler shift is taken by the byte
        {{28 * 30 + 1, 25 * 30 + 0, 29 * 30 + 0}, "1;A"}, // mixed, punctuation latch, back to alpha
        {{913, 233, 900, 0 * 30 + 29}, "\u00E9A"},     // a symbol may begin with a shifted byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.codewords), c.text);
}

TEST(PDF417BitStream, ByteAndNumericCompaction)
{
    // 924 with 10 codewords: two groups of six bytes (0x000102030405, 0x060708090A0B).
    std::vector<int> bytes924{924};
    for (uint64_t group : {uint64_t{0x000102030405}, uint64_t{0x060708090A0B}}) {
        std::vector<int> digits(5);
        for (int i = 4; i >= 0; --i) {
            digits[static_cast<size_t>(i)] = static_cast<int>(group % 900);
            group /= 900;
        }
        bytes924.insert(bytes924.end(), digits.begin(), digits.end());
    }
    const auto text924 = parse(bytes924);
    ASSERT_TRUE(text924);
    EXPECT_EQ(*text924, std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B", 12));

    // 901 with 7 codewords, then a text latch: 6 bytes from the first 5, 2 single bytes.
    std::vector<int> bytes901(bytes924.begin(), bytes924.begin() + 6);
    bytes901[0] = 901;
    bytes901.insert(bytes901.end(), {0x41, 0x42, 900, 1 * 30 + 29});
    EXPECT_EQ(parse(bytes901), std::string("\x00\x01\x02\x03\x04\x05" "ABB", 9));

    // A 924 run that does not make whole groups is malformed.
    EXPECT_EQ(parse({924, 1, 2, 3}), std::nullopt);

    // 44 digits in 15 codewords ("1" followed by them in base 900), then a text latch.
    const std::string digits = "12345678901234567890123456789012345678901234";
    std::vector<int> numeric{902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434};
    numeric.insert(numeric.end(), {900, 1 * 30 + 29});
    EXPECT_EQ(parse(numeric), digits + "B");
    // A group whose value does not begin with the digit 1 fails the whole decode.
    EXPECT_EQ(parse({902, 0, 5}), std::nullopt);
    EXPECT_EQ(DecodedBitStreamParser::decodeBase900toBase10(std::vector<int>{111, 100}), std::optional<std::string>("00000"));
}

TEST(PDF417BitStream, NumericRoundTripOfFortyFourDigits)
{
    // The encoder's numeric groups must give back exactly the digits.
    const std::vector<int> group{491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434};
    const auto digits = DecodedBitStreamParser::decodeBase900toBase10(group);
    ASSERT_TRUE(digits);
    EXPECT_EQ(*digits, "12345678901234567890123456789012345678901234");
    EXPECT_EQ(parse({902, 491, 81, 137, 450, 302, 67, 15, 174, 492, 862, 667, 475, 869, 12, 434}), *digits);
}

TEST(PDF417BitStream, EciDesignatesTheCharacterSetOfBytes)
{
    // ECI 26 (UTF-8): the bytes C3 9F are one character.
    EXPECT_EQ(parse({927, 26, 901, 0xC3, 0x9F}), "\u00DF");
    // Without ECI bytes are ISO-8859-1.
    EXPECT_EQ(parse({901, 0xC3, 0x9F}), "\u00C3\u009F");
    // The designator's value is never read as text.
    EXPECT_EQ(parse({1 * 30 + 29, 927, 3, 1 * 30 + 29}), "BB");
}

TEST(PDF417BitStream, MacroControlBlock)
{
    // Text "AB", control block: segment index 0 ("1" "00000" in base 900 = 111, 100), file ID
    // "CD" in text compaction, terminator.
    std::vector<int> codewords{0 * 30 + 1, 928, 111, 100, 2 * 30 + 3, 922};
    codewords.insert(codewords.begin(), static_cast<int>(codewords.size()) + 1);
    const auto result = DecodedBitStreamParser::decode(codewords, "3");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "AB");
    EXPECT_EQ(result->ECLevel(), std::optional<std::string>("3"));
    const auto metadata = metadataOf(*result);
    EXPECT_EQ(metadata->SegmentIndex(), 0);
    EXPECT_EQ(metadata->FileId(), "CD");
    EXPECT_TRUE(metadata->IsLastSegment());
    EXPECT_FALSE(metadata->OptionalData());

    // Optional fields keep their raw codewords.
    std::vector<int> optional{1 * 30 + 29, 928, 111, 102, 2 * 30 + 3, 923, 1, 5, 922, 0};
    optional.insert(optional.begin(), static_cast<int>(optional.size()) + 1);
    const auto withOptional = DecodedBitStreamParser::decode(optional, "3");
    ASSERT_TRUE(withOptional);
    EXPECT_EQ(metadataOf(*withOptional)->SegmentIndex(), 2);
    EXPECT_EQ(metadataOf(*withOptional)->OptionalData(), (std::vector<int>{1, 5}));

    // Only control codewords: no text, no result. 922/923 outside a control block are malformed.
    EXPECT_EQ(parse({928, 111, 100, 922}), std::nullopt);
    EXPECT_EQ(parse({1 * 30 + 29, 922}), std::nullopt);
    EXPECT_EQ(parse({1 * 30 + 29, 923}), std::nullopt);
}

TEST(PDF417BitStream, LookAheadsStayInsideTheData)
{
    // A trailing 913 or byte latch has nothing to shift; the parser must not read past the data.
    for (const std::vector<int>& data : {std::vector<int>{3, 1 * 30 + 29, 913}, std::vector<int>{3, 1 * 30 + 29, 924},
                                         std::vector<int>{3, 1 * 30 + 29, 927}, std::vector<int>{3, 1 * 30 + 29, 928}}) {
        const std::vector<int> exact(data);
        const auto result = DecodedBitStreamParser::decode(exact, "0");
        if (result) {
            EXPECT_EQ(*result->Text(), "B");
        }
    }
}

TEST(PDF417ScanningDecoder, LengthDescriptorMustCountDataOnly)
{
    // The descriptor counts data codewords; one reaching into the error correction is rejected
    // (an EC value of 923 would otherwise "open" optional fields), and so is one of 0 codewords
    // made good from the symbol size.
    const std::vector<int> good = withErrorCorrection({3, 1 * 30 + 29, 900}, 2);
    const auto decoded = PDF417ScanningDecoder::decodeCodewords(good, 2, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded->Text(), "B");
    const std::vector<int> tooLong = withErrorCorrection({6, 1 * 30 + 29, 900}, 2);
    EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(tooLong, 2, {}));
    const std::vector<int> zero = withErrorCorrection({0, 1 * 30 + 29, 900}, 2);
    const auto fromZero = PDF417ScanningDecoder::decodeCodewords(zero, 2, {});
    ASSERT_TRUE(fromZero);
    EXPECT_EQ(*fromZero->Text(), "B");
    // Too many erasures for the level: 2 EC codewords take at most 1 + 3.
    const std::vector<int> level0 = withErrorCorrection({5, 1 * 30 + 29, 900, 900, 900}, 0);
    EXPECT_FALSE(PDF417ScanningDecoder::decodeCodewords(level0, 0, std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(PDF417ScanningDecoder, RowIndicatorsDeclaringMoreThan928CodewordsAreRejected)
{
    const Common::BitMatrix image(100, 100);
    const auto box = BoundingBox::Create(image, ResultPoint(0, 0), ResultPoint(0, 9), ResultPoint(99, 0), ResultPoint(99, 9));
    ASSERT_TRUE(box);
    // Left indicator values of rows 0, 1, 2 (clusters 0, 3, 6): rows, level and rows, columns.
    const auto metadataFor = [&](int rows, int columns) {
        DetectionResultRowIndicatorColumn column(*box, true);
        column.setCodeword(0, Codeword{0, 17, 0, (rows - 1) / 3});
        column.setCodeword(1, Codeword{0, 17, 3, 2 * 3 + (rows - 1) % 3});
        column.setCodeword(2, Codeword{0, 17, 6, columns - 1});
        return column.getBarcodeMetadata();
    };
    const auto allowed = metadataFor(30, 30);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->RowCount(), 30);
    EXPECT_EQ(allowed->ColumnCount, 30);
    EXPECT_EQ(allowed->ErrorCorrectionLevel, 2);
    EXPECT_FALSE(metadataFor(40, 30)) << "30 x 40 = 1200 codewords";
    EXPECT_FALSE(metadataFor(2, 5)) << "fewer than 3 rows";
}
