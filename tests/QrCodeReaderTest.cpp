// QR detection and the reader: finder-pattern tests, result points and metadata, the pure-barcode
// path, and images that must give no result without reading outside the image.

#include "QrCodeFixtures.h"

#include "barvik/core/MultiFormatReader.h"
#include "barvik/qrcode/detector/Detector.h"
#include "barvik/qrcode/detector/ExhaustiveDetector.h"
#include "barvik/qrcode/detector/FinderPatternFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace Barvik;
using namespace Barvik::QrCode::Internal;
namespace QrFixtures = Barvik::Test::QrFixtures;

namespace {

QrFixtures::GreyImage renderFixture(std::string_view art, int modulePixels, int quietZone)
{
    return QrFixtures::render(QrFixtures::parseSymbol(art), modulePixels, quietZone);
}

// Exposes the candidate list bound to the tests.
class CountingFinder : public FinderPatternFinder {
public:
    using FinderPatternFinder::FinderPatternFinder;
};

} // namespace

TEST(QrCodeFinderPattern, RunRatioTest)
{
    struct Case {
        std::array<int, 5> runs;
        bool expected;
    };
    for (const Case& c : {Case{{1, 1, 3, 1, 1}, true}, Case{{4, 4, 12, 4, 4}, true}, Case{{5, 3, 13, 4, 4}, true},
                          Case{{1, 1, 2, 1, 1}, false}, // total 6 is below 7
                          Case{{2, 1, 3, 1, 1}, false}, // |292 - 512| = 220 >= 146
                          Case{{4, 4, 0, 4, 4}, false}, Case{{4, 4, 4, 4, 4}, false},
                          Case{{0x7FFFFFF, 0x7FFFFFF, 3 * 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF}, true}}) {
        SCOPED_TRACE(::testing::PrintToString(c.runs));
        EXPECT_EQ(FinderPatternFinder::foundPatternCross(c.runs), c.expected);
    }
}

// The row scan rejects a window cheaply unless its centre run is the longest (relaxed: more than
// 6/7 of every other run); both run tests must imply that.
TEST(QrCodeFinderPattern, AcceptedRunsHaveTheLongestCentre)
{
    constexpr int MAX_RUN = 12;
    int accepted = 0;
    std::array<int, 5> runs{};
    for (runs[0] = 1; runs[0] <= MAX_RUN; ++runs[0])
        for (runs[1] = 1; runs[1] <= MAX_RUN; ++runs[1])
            for (runs[2] = 1; runs[2] <= 3 * MAX_RUN; ++runs[2])
                for (runs[3] = 1; runs[3] <= MAX_RUN; ++runs[3])
                    for (runs[4] = 1; runs[4] <= MAX_RUN; ++runs[4]) {
                        const int longestOuter = std::max({runs[0], runs[1], runs[3], runs[4]});
                        if (FinderPatternFinder::foundPatternCross(runs)) {
                            ++accepted;
                            ASSERT_GT(runs[2], longestOuter) << ::testing::PrintToString(runs);
                        }
                        if (FinderPatternFinder::foundPatternCrossRelaxed(runs)) {
                            ASSERT_GT(7 * runs[2], 6 * longestOuter) << ::testing::PrintToString(runs);
                        }
                    }
    EXPECT_GT(accepted, 0);
}

TEST(QrCodeFinderPattern, OrdersBottomLeftTopLeftTopRight)
{
    std::array<FinderPattern, 3> patterns{FinderPattern(100, 10, 3), FinderPattern(10, 10, 3), FinderPattern(10, 100, 3)};
    FinderPattern::orderBestPatterns(patterns);
    EXPECT_EQ(patterns[0], FinderPattern(10, 100, 3));
    EXPECT_EQ(patterns[1], FinderPattern(10, 10, 3));
    EXPECT_EQ(patterns[2], FinderPattern(100, 10, 3));

    const FinderPattern merged = FinderPattern(10, 20, 2).combineEstimate(22, 13, 4);
    EXPECT_FLOAT_EQ(merged.X(), 11.5f);
    EXPECT_FLOAT_EQ(merged.Y(), 21.0f);
    EXPECT_FLOAT_EQ(merged.EstimatedModuleSize(), 3.0f);
    EXPECT_EQ(merged.Count(), 2);
    EXPECT_TRUE(FinderPattern(10, 10, 3).aboutEquals(3.5f, 12, 8));
    EXPECT_FALSE(FinderPattern(10, 10, 3).aboutEquals(3.5f, 14, 10));
    EXPECT_FALSE(FinderPattern(10, 10, 1).aboutEquals(3.5f, 10, 10));
}

TEST(QrCodeReader, ReportsPointsAndMetadata)
{
    // Version 1: three finder centres, no alignment pattern.
    const auto v1 = QrFixtures::readImage(renderFixture(QrFixtures::VERSION_1_M, 4, 4));
    ASSERT_TRUE(v1.has_value());
    EXPECT_EQ(v1->Text(), "BARVIK 123");
    EXPECT_EQ(v1->barcodeFormat(), BarcodeFormat::QR_CODE);
    EXPECT_EQ(v1->metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL), "M");
    EXPECT_FALSE(v1->metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE).has_value());
    ASSERT_EQ(v1->resultPoints().size(), 3u);
    // Bottom-left, top-left, top-right centres: 3.5 modules in from the symbol's corners.
    const std::array<ResultPoint, 3> expected{ResultPoint(30, 86), ResultPoint(30, 30), ResultPoint(86, 30)};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(v1->resultPoints()[i]->X(), expected[i].X(), 0.5);
        EXPECT_NEAR(v1->resultPoints()[i]->Y(), expected[i].Y(), 0.5);
    }

    // Version 7: the alignment pattern is the fourth point; byte segments are reported.
    const auto v7 = QrFixtures::readImage(renderFixture(QrFixtures::VERSION_7_L, 3, 4));
    ASSERT_TRUE(v7.has_value());
    EXPECT_EQ(v7->Text(), "Version seven symbol, read from both version blocks.");
    ASSERT_EQ(v7->resultPoints().size(), 4u);
    EXPECT_NEAR(v7->resultPoints()[3]->X(), (4 + 38.5) * 3, 1.5);
    EXPECT_NEAR(v7->resultPoints()[3]->Y(), (4 + 38.5) * 3, 1.5);
    const auto segments = v7->metadataValue<ByteSegments>(ResultMetadataType::BYTE_SEGMENTS);
    ASSERT_TRUE(segments.has_value());
    EXPECT_EQ(segments->size(), 1u);

    // Structured append: sequence (position and count) and parity become metadata.
    const auto appended = QrFixtures::readImage(renderFixture(QrFixtures::STRUCTURED_APPEND_1, 4, 4));
    ASSERT_TRUE(appended.has_value());
    EXPECT_EQ(appended->metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE), 0x03);
    EXPECT_TRUE(appended->metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_PARITY).has_value());
}

TEST(QrCodeReader, SwapsThePointsOfAMirroredSymbolBack)
{
    const Common::BitMatrix mirrored = QrFixtures::transpose(QrFixtures::parseSymbol(QrFixtures::VERSION_7_L));
    const auto result = QrFixtures::readImage(QrFixtures::render(mirrored, 3, 4));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Text(), "Version seven symbol, read from both version blocks.");
    ASSERT_GE(result->resultPoints().size(), 3u);
    // The image's top-right finder is the symbol's bottom-left one: reported first.
    EXPECT_GT(result->resultPoints()[0]->X(), result->resultPoints()[2]->X());
}

TEST(QrCodeReader, PureBarcodePath)
{
    const DecodeHints pure{{DecodeHintType::PURE_BARCODE, true}};
    const auto result = QrFixtures::readImage(renderFixture(QrFixtures::VERSION_7_L, 2, 4), &pure);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Text(), "Version seven symbol, read from both version blocks.");
    EXPECT_TRUE(result->resultPoints().empty());
    // The key counts, whatever its value.
    const DecodeHints pureFalse{{DecodeHintType::PURE_BARCODE, false}};
    EXPECT_TRUE(QrFixtures::readImage(renderFixture(QrFixtures::VERSION_1_M, 3, 2), &pureFalse)->resultPoints().empty());

    // A caption below the symbol makes the dark area taller than wide; the square it implies
    // would reach past the image's right edge: no result, nothing read outside the image.
    QrFixtures::GreyImage captioned = renderFixture(QrFixtures::VERSION_1_M, 3, 0);
    const int captionRows = 30;
    captioned.pixels.resize(captioned.pixels.size() + static_cast<size_t>(captionRows * captioned.width), 255);
    for (int x = 0; x < 20; ++x)
        captioned.pixels[static_cast<size_t>((captioned.height + captionRows - 2) * captioned.width + x)] = 0;
    captioned.height += captionRows;
    EXPECT_FALSE(QrFixtures::readImage(captioned, &pure).has_value());
}

TEST(QrCodeReader, SymbolTouchingTheImageBorder)
{
    // Margin 0: finder rings lie on the first and last rows and columns. The cross checks must stop
    // at the border (ASan reports any read outside); the symbol is still found.
    for (int modulePixels : {2, 3, 5}) {
        SCOPED_TRACE(modulePixels);
        const auto result = QrFixtures::readImage(renderFixture(QrFixtures::VERSION_1_M, modulePixels, 0));
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->Text(), "BARVIK 123");
    }
}

TEST(QrCodeReader, ImagesWithoutASymbolGiveNoResult)
{
    struct Case {
        const char* name;
        int width;
        int height;
        uint8_t (*pixel)(int x, int y);
    };
    const std::vector<Case> cases{
        {"white", 64, 64, [](int, int) -> uint8_t { return 255; }},
        {"black", 64, 64, [](int, int) -> uint8_t { return 0; }},
        {"one pixel", 1, 1, [](int, int) -> uint8_t { return 0; }},
        {"one row", 300, 1, [](int x, int) -> uint8_t { return (x / 3) % 2 ? 0 : 255; }},
        {"stripes", 200, 150, [](int x, int) -> uint8_t { return (x / 4) % 2 ? 0 : 255; }},
        {"checkerboard", 200, 150, [](int x, int y) -> uint8_t { return ((x / 3) + (y / 3)) % 2 ? 0 : 255; }},
    };
    const DecodeHints tryHarder{{DecodeHintType::TRY_HARDER, true}};
    const DecodeHints pure{{DecodeHintType::PURE_BARCODE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QrFixtures::GreyImage image{c.width, c.height, {}};
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image.pixels.push_back(c.pixel(x, y));
        EXPECT_FALSE(QrFixtures::readImage(image).has_value());
        EXPECT_FALSE(QrFixtures::readImage(image, &tryHarder).has_value());
        EXPECT_FALSE(QrFixtures::readImage(image, &pure).has_value());
    }
}

TEST(QrCodeReader, FinderCandidatesAreBounded)
{
    // An image tiled with finder-like marks of three sizes: every mark passes the cross checks,
    // and the mixed sizes keep the scan from stopping early. The candidate list stays bounded
    // (the cost of each new hit with it).
    const Common::BitMatrix finder = *Common::BitMatrix::parse(
        "XXXXXXX\nX.....X\nX.XXX.X\nX.XXX.X\nX.XXX.X\nX.....X\nXXXXXXX\n", "X", ".");
    const int tile = 23;
    const int tiles = 40;
    Common::BitMatrix image(tile * tiles, tile * tiles);
    for (int ty = 0; ty < tiles; ++ty) {
        for (int tx = 0; tx < tiles; ++tx) {
            const int module = 1 + (tx + ty) % 3;
            for (int y = 0; y < 7 * module; ++y)
                for (int x = 0; x < 7 * module; ++x)
                    if (finder.get(x / module, y / module))
                        image.set(tx * tile + 1 + x, ty * tile + 1 + y);
        }
    }
    size_t stored = 0;
    CountingFinder candidateFinder(image, [&stored](const std::optional<ResultPoint>&) { ++stored; });
    DecodeSettings tryHarder;
    tryHarder.tryHarder = true;
    candidateFinder.find(true, false);
    EXPECT_GE(stored, FinderPatternFinder::MAX_CANDIDATES);
    EXPECT_LE(candidateFinder.CandidatesBeforeSelection().size(), FinderPatternFinder::MAX_CANDIDATES);
    // And the reader still answers (with nothing to decode).
    Detector detector(image);
    EXPECT_FALSE(detector.detect(tryHarder).has_value());
}

TEST(QrCodeDetector, RanksTriplesByConfirmationAndShape)
{
    // A symbol's three patterns among background marks: a crooked triple of well-confirmed marks,
    // a lone confirmed speck, and marks of another module size.
    const std::vector<FinderPattern> candidates{
        FinderPattern(400, 40, 1.2f, 3), FinderPattern(470, 60, 1.3f, 3), FinderPattern(420, 160, 1.2f, 3),
        FinderPattern(100, 100, 4, 2),   FinderPattern(200, 100, 4, 1),   FinderPattern(100, 200, 4, 1),
        FinderPattern(300, 300, 9, 1),   FinderPattern(600, 50, 1.25f, 1)};
    const auto triples = ExhaustiveFinderPatternFinder::rankTriples(candidates, 10, 0.3f);
    ASSERT_FALSE(triples.empty());
    EXPECT_EQ(triples[0].TopLeft(), FinderPattern(100, 100, 4));
    EXPECT_EQ(triples[0].TopRight(), FinderPattern(200, 100, 4));
    EXPECT_EQ(triples[0].BottomLeft(), FinderPattern(100, 200, 4));
    for (const FinderPatternInfo& info : triples) {
        // Never the odd-sized mark, never a flat or lopsided triple.
        EXPECT_FALSE(info.TopLeft() == FinderPattern(300, 300, 9) || info.TopRight() == FinderPattern(300, 300, 9) ||
                     info.BottomLeft() == FinderPattern(300, 300, 9));
    }
    // Without a score limit the crooked triple of well-confirmed marks comes first.
    const auto anyShape = ExhaustiveFinderPatternFinder::rankTriples(candidates, 10, 10.0f);
    ASSERT_FALSE(anyShape.empty());
    EXPECT_EQ(anyShape[0].TopLeft().Count(), 3);
}

TEST(QrCodeDetector, DegenerateGeometryGivesNoResult)
{
    // Three finder "centres" on one line, or on one point: module size and transform are
    // degenerate. Nothing may be truncated from NaN or infinity.
    const Common::BitMatrix image(100, 100);
    Detector detector(image);
    for (const auto& patterns : std::vector<std::array<FinderPattern, 3>>{
             {FinderPattern(10, 10, 1), FinderPattern(10, 10, 1), FinderPattern(10, 10, 1)},
             {FinderPattern(10, 50, 2), FinderPattern(10, 10, 2), FinderPattern(10, 90, 2)},
             {FinderPattern(std::numeric_limits<float>::quiet_NaN(), 5, 1), FinderPattern(10, 10, 1),
              FinderPattern(1e30f, 1e30f, 1)}}) {
        EXPECT_FALSE(detector.processFinderPatternInfo(FinderPatternInfo(patterns)).has_value());
    }
}

TEST(QrCodeReader, OfferedByMultiFormatReader)
{
    const QrFixtures::GreyImage image = renderFixture(QrFixtures::VERSION_1_M, 4, 4);
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(image.pixels, image.width, image.height)));
    MultiFormatReader reader;
    const DecodeHints qrOnly{{DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{BarcodeFormat::QR_CODE}}};
    const auto result = reader.decode(bitmap, &qrOnly);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Text(), "BARVIK 123");
}
