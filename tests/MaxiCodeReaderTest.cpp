// MaxiCodeReader's entry: which hints open which reading path, and what a result carries.

#include "ImageIO.h"
#include "TestSupport.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/maxicode/MaxiCodeReader.h"

#include <gtest/gtest.h>

using namespace Barvik;

namespace {

std::optional<Result> readFile(const std::string& file, const DecodeHints* hints)
{
    const auto image = ImageIO::load(Test::imagePath("maxicode/" + file));
    BinaryBitmap bitmap(std::make_unique<Common::HybridBinarizer>(std::make_shared<Common::RGBLuminanceSource>(
        image.pixels, image.width, image.height, image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24)));
    return Maxicode::MaxiCodeReader().decode(bitmap, hints);
}

} // namespace

TEST(MaxiCodeReader, DefaultOptionsReadCleanSymbolsAnywhere)
{
    // Without hints, or with hints that do not touch the reading path, the quick bull's-eye scan
    // finds the symbol and reports its corners.
    const DecodeHints other{{DecodeHintType::CHARACTER_SET, std::string("UTF-8")}};
    for (const DecodeHints* hints : {static_cast<const DecodeHints*>(nullptr), &other}) {
        const auto result = readFile("clean-frame-02.png", hints);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Text(), "Turned a quarter on a larger frame");
        EXPECT_EQ(result->resultPoints().size(), 4u);
    }
    // The same for a turned symbol.
    const auto rotated = readFile("rotated-02.png", nullptr);
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->Text(), "Rotated 45 degrees");
    // An image without a symbol.
    EXPECT_FALSE(readFile("../qrcode/clean-01.png", nullptr));
}

TEST(MaxiCodeReader, PureBarcodeHintReadsThePureSymbolOnly)
{
    // The hint counts by its presence.
    const DecodeHints pureFalse{{DecodeHintType::PURE_BARCODE, false}};
    const auto result = readFile("clean-01.png", &pureFalse);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Text(), "Hello MaxiCode 123");
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::MAXICODE);
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL), "4");
    EXPECT_EQ(result->RawBytes()->size(), 94u);
    EXPECT_TRUE(result->resultPoints().empty());
    // A rotated symbol is beyond the pure path, and the caller said the image is pure.
    const DecodeHints pure{{DecodeHintType::PURE_BARCODE, true}};
    EXPECT_FALSE(readFile("rotated-02.png", &pure));
}

TEST(MaxiCodeReader, TryingHarderFindsTheBullseyeAndReportsTheCorners)
{
    const DecodeHints harder{{DecodeHintType::TRY_HARDER, true}};
    const auto result = readFile("rotated-03.png", &harder);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Text(), "Rotated 133 degrees");
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL), "5");
    EXPECT_EQ(result->RawBytes()->size(), 78u);
    ASSERT_EQ(result->resultPoints().size(), 4u);
    // The corners enclose the bull's-eye at the image centre.
    float sumX = 0;
    float sumY = 0;
    for (const auto& point : result->resultPoints()) {
        ASSERT_TRUE(point);
        sumX += point->X();
        sumY += point->Y();
    }
    EXPECT_NEAR(sumX / 4, 107, 15);
    EXPECT_NEAR(sumY / 4, 107, 15);
    // An image without a symbol.
    EXPECT_FALSE(readFile("../qrcode/clean-01.png", &harder));
}
