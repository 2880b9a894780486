/*
 * Checks the decoding result model with each test building its own objects and sharing no state.
 * Result must hold text or bytes, appends result points, copies and merges metadata and keeps a
 * timestamp. ResultPoint hashes, prints in shortest round-trip form and orders three patterns
 * around a corner. SupportClass looks up typed hints, and barcode format names parse back to the
 * same flag.
 */
#include "barvik/core/Exceptions.h"
#include "barvik/core/Result.h"
#include "barvik/core/SupportClass.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Barvik;

TEST(ResultTest, ToStringFallsBackToByteCount)
{
    // Text is preferred; with no text, the byte count is printed.
    EXPECT_EQ(Result(std::nullopt, ByteArray{1, 2, 3}, {}, BarcodeFormat::QR_CODE).ToString(), "[3 bytes]");
    EXPECT_EQ(Result("abc", std::nullopt, {}, BarcodeFormat::CODE_39).ToString(), "abc");

    // Both unset through the setters afterwards: still printable.
    Result result("abc", std::nullopt, {}, BarcodeFormat::CODE_39);
    // Both text and bytes are now absent, which the constructor refuses, yet ToString still prints
    // a count of zero instead of throwing.
    result.setText(std::nullopt);
    EXPECT_EQ(result.ToString(), "[0 bytes]");
}

TEST(ResultTest, NeedsTextOrBytes)
{
    try {
        Result(std::nullopt, std::nullopt, {}, BarcodeFormat::CODE_39);
        FAIL() << "no exception";
    } catch (const ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Text and bytes are null");
    }
}

TEST(ResultTest, AddResultPoints)
{
    Result none("x", std::nullopt, {}, BarcodeFormat::CODE_39);
    none.addResultPoints({});
    EXPECT_TRUE(none.resultPoints().empty());

    Result two("x", std::nullopt, {ResultPoint(1, 1), ResultPoint(2, 2)}, BarcodeFormat::CODE_39);
    // Empty entries are kept in place: 2 + 3 = 5 points, with the gap at index 3.
    two.addResultPoints({ResultPoint(3, 3), std::nullopt, ResultPoint(5, 5)});
    ASSERT_EQ(two.resultPoints().size(), 5u);
    EXPECT_EQ(two.resultPoints()[0], ResultPoint(1, 1));
    EXPECT_FALSE(two.resultPoints()[3].has_value());
    EXPECT_EQ(two.resultPoints()[4], ResultPoint(5, 5));
}

TEST(ResultTest, MetadataIsCopiedNotShared)
{
    ResultMetadata metadata{{ResultMetadataType::ORIENTATION, 90}};
    Result result("x", std::nullopt, {}, BarcodeFormat::CODE_39);
    result.putAllMetadata(metadata);
    // Changing the source map afterwards does not reach the stored 90, so putAllMetadata copied
    // it.
    metadata[ResultMetadataType::ORIENTATION] = 180;
    EXPECT_EQ(result.metadataValue<int>(ResultMetadataType::ORIENTATION), 90);

    // A second call merges: ORIENTATION is overwritten with 270, a new key is added and the count
    // becomes 2.
    result.putAllMetadata(ResultMetadata{{ResultMetadataType::ERROR_CORRECTION_LEVEL, std::string("H")},
                                         {ResultMetadataType::ORIENTATION, 270}});
    EXPECT_EQ(result.metadataValue<int>(ResultMetadataType::ORIENTATION), 270);
    EXPECT_EQ(result.metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL), "H");
    // Asking for the wrong type gives an empty result instead of throwing.
    EXPECT_FALSE(result.metadataValue<std::string>(ResultMetadataType::ORIENTATION)); // wrong type
    // A null argument leaves the stored entries untouched.
    result.putAllMetadata(std::nullopt);
    EXPECT_EQ(result.ResultMetadata()->size(), 2u);
}

TEST(ResultTest, TimestampIsTicksSinceYearOne)
{
    // 2020-01-01 in ticks; anything earlier means the epoch offset is wrong.
    EXPECT_GT(Result::currentTimestamp(), 637134336000000000LL);
    // An explicit timestamp is kept as given.
    EXPECT_EQ(Result("x", std::nullopt, {}, BarcodeFormat::CODE_39, 42).Timestamp(), 42);
}

TEST(ResultPointTest, HashCodes)
{
    struct Case {
        float x, y;
        int32_t hash;
    };
    // Fixed expected values; the origin hashes to 0.
    for (const Case& c : std::array<Case, 4>{{{0, 0, 0}, {1, 0, 1017761}, {0, 1, 32831}, {2, 3, 18432}}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(ResultPoint(c.x, c.y).GetHashCode(), c.hash);
    }
    // Large values wrap around without undefined behaviour.
    EXPECT_NO_THROW(ResultPoint(-3.4e38f, 3.4e38f).GetHashCode());
}

TEST(ResultPointTest, ToStringAndEquality)
{
    EXPECT_EQ(ResultPoint(1.5f, 2).ToString(), "(1.5, 2)");
    EXPECT_EQ(ResultPoint(), ResultPoint(0, 0));
    EXPECT_FALSE(ResultPoint(0, 1) == ResultPoint(1, 0));
}

TEST(ResultPointTest, ToStringWritesTheShortestTextThatReadsBack)
{
    // The same text as the standard library's shortest floating-point form, which some standard
    // libraries lack (the library formats points without it).
    std::vector<float> values{100, 1e10f, 1e-5f, 0.1f, -2.75f, 1234.5f, 3.4e38f, 1e-45f, 65536, 0.001f, 123456789.f};
    // The fixed seed gives the same 2000 values on every run, and random bit patterns reach
    // subnormals and extreme exponents.
    std::mt19937 random(7);
    while (values.size() < 2000) {
        const uint32_t bits = random();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinities are skipped; only finite values are compared.
        if (std::isfinite(value))
            values.push_back(value);
    }
    for (const float value : values) {
        char buffer[48];
        // to_chars with no precision writes the shortest text that reads back exactly; 48 bytes is
        // ample room.
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
        EXPECT_EQ(ResultPoint(value, 0).ToString(), "(" + std::string(buffer, end) + ", 0)");
    }
}

TEST(ResultPointTest, OrderBestPatternsPutsCornerInTheMiddle)
{
    // Right angle at (0, 0); the other two in either order.
    for (bool swapped : {false, true}) {
        std::array<ResultPoint, 3> points{ResultPoint(0, 0), swapped ? ResultPoint(0, 10) : ResultPoint(10, 0),
                                          swapped ? ResultPoint(10, 0) : ResultPoint(0, 10)};
        ResultPoint::orderBestPatterns(std::span<ResultPoint>(points));
        EXPECT_EQ(points[1], ResultPoint(0, 0));
        // The corner sits in the middle and a non-negative cross product fixes the orientation of
        // the other two, whatever their input order.
        EXPECT_GE(ResultPoint::crossProductZ(points[0], points[1], points[2]), 0.0f);
    }
    // A 3-4-5 triangle, so the distance is exactly 5.
    EXPECT_FLOAT_EQ(ResultPoint::distance(ResultPoint(0, 0), ResultPoint(3, 4)), 5.0f);
}

TEST(SupportClassTest, GetValue)
{
    DecodeHints hints{{DecodeHintType::RETURN_CODABAR_START_END, true},
                      {DecodeHintType::CHARACTER_SET, std::string("UTF-8")},
                      {DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{5, 6}}};
    EXPECT_TRUE(SupportClass::GetValue(&hints, DecodeHintType::RETURN_CODABAR_START_END, false));
    // A missing key and a null hints pointer both yield the default.
    EXPECT_FALSE(SupportClass::GetValue(&hints, DecodeHintType::ASSUME_GS1, false));
    EXPECT_FALSE(SupportClass::GetValue(static_cast<const DecodeHints*>(nullptr), DecodeHintType::ASSUME_GS1, false));
    EXPECT_EQ(SupportClass::GetValue(&hints, DecodeHintType::CHARACTER_SET, std::string()), "UTF-8");
    EXPECT_EQ(SupportClass::GetValue(&hints, DecodeHintType::ALLOWED_LENGTHS, std::vector<int>{}).size(), 2u);
    // Reading a string entry as bool throws instead of returning the default.
    EXPECT_THROW(SupportClass::GetValue(&hints, DecodeHintType::CHARACTER_SET, false), ArgumentException);
}

TEST(BarcodeFormatTest, NamesRoundTrip)
{
    for (BarcodeFormat format : allBarcodeFormats())
        EXPECT_EQ(barcodeFormatFromString(toString(format)), format);
    // Parsing also accepts a lower-case name with a hyphen.
    EXPECT_EQ(barcodeFormatFromString("code-39"), BarcodeFormat::CODE_39);
    EXPECT_FALSE(barcodeFormatFromString("CODE39X"));
    // All_1D is exactly the OR of these eleven flags.
    EXPECT_EQ(static_cast<uint32_t>(BarcodeFormat::CODABAR | BarcodeFormat::CODE_39 | BarcodeFormat::CODE_93 |
                                    BarcodeFormat::CODE_128 | BarcodeFormat::EAN_8 | BarcodeFormat::EAN_13 |
                                    BarcodeFormat::ITF | BarcodeFormat::RSS_14 | BarcodeFormat::RSS_EXPANDED |
                                    BarcodeFormat::UPC_A | BarcodeFormat::UPC_E),
              static_cast<uint32_t>(BarcodeFormat::All_1D));
}
