// End-to-end reading of Code 128, Code 93 and EAN/UPC images through BarcodeReader. Most images and
// their expected.tsv tables come from tests/images/generate_oned_images.py (zint symbols with
// photo-like degradations); photos.tsv lists the photo-like ones from generate_oned_photos.py (tilted
// in perspective, turned, on cluttered or dim, unevenly lit backgrounds, with add-ons).

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Barvik;

namespace {

struct Expected {
    std::string file;
    std::string format;
    std::string text;
    std::string addOn;
};

// Appends the rows of a tab-separated table (header line; file, format, text, add-on, ...).
void readTable(const std::string& path, std::vector<Expected>& rows)
{
    for (auto& fields : Barvik::Test::readTable(path)) {
        fields.resize(std::max<size_t>(fields.size(), 4));
        rows.push_back({fields[0], fields[1], fields[2], fields[3]});
    }
}

// The generated images (expected.tsv) and the photo-like ones (photos.tsv).
std::vector<Expected> readExpected(const std::string& folder)
{
    std::vector<Expected> rows;
    readTable(Barvik::Test::imagePath(folder + "/expected.tsv"), rows);
    readTable(Barvik::Test::imagePath(folder + "/photos.tsv"), rows);
    return rows;
}

bool matches(const std::optional<Result>& result, const Expected& expected)
{
    if (!result || !result->Text())
        return false;
    const auto addOn = result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION);
    return toString(result->barcodeFormat()) == expected.format && *result->Text() == expected.text &&
           addOn.value_or("") == expected.addOn;
}

struct ImageSet {
    const char* folder;
    int images;
    int minDefault;
    int minTryHarder;
};

// Rotated by 90 degrees needs TRY_HARDER; the smallest modules (1.7 px) and a busy background are
// where the row thresholding gives up first. The greylight images (a dull label on a grey
// background under uneven light) are read only by TRY_HARDER's pass over the locally thresholded
// rows.
const ImageSet IMAGE_SETS[] = {
    {"code128", 45, 37, 45},
    {"code93", 38, 30, 36},
    {"ean13", 39, 33, 38},
    {"ean8", 29, 25, 29},
    {"upca", 38, 32, 37},
    {"upce", 38, 33, 38},
};

} // namespace

TEST(OneDImageTest, ReadsImageSets)
{
    for (const auto& set : IMAGE_SETS) {
        SCOPED_TRACE(set.folder);
        const auto expected = readExpected(set.folder);
        ASSERT_EQ(static_cast<int>(expected.size()), set.images);
        for (bool tryHarder : {false, true}) {
            SCOPED_TRACE(tryHarder ? "TRY_HARDER" : "default");
            int passed = 0;
            std::string misses;
            std::string misreads; // a symbol reported with the wrong format or text
            for (const auto& row : expected) {
                const auto result = Barvik::Test::decodeFile(
                    Barvik::Test::imagePath(std::string(set.folder) + "/" + row.file), {.tryHarder = tryHarder});
                if (matches(result, row)) {
                    ++passed;
                    continue;
                }
                misses += " " + row.file;
                if (result && (toString(result->barcodeFormat()) != row.format || result->Text() != row.text))
                    misreads += " " + row.file + "='" + result->Text().value_or("") + "'";
            }
            EXPECT_GE(passed, tryHarder ? set.minTryHarder : set.minDefault) << "missed:" << misses;
            EXPECT_EQ(misreads, "");
            std::cout << "[          ] " << set.folder << (tryHarder ? " try-harder " : " default ") << passed << "/"
                      << expected.size() << "\n";
        }
    }
}

TEST(OneDImageTest, NoChanceEANUPCReadings)
{
    // Code 39 symbols turned too steeply to read: rows crossing their bars at an angle can spell a
    // short EAN/UPC symbol by chance, which a serious reader must not report.
    const auto expected = readExpected("oned_false");
    ASSERT_EQ(expected.size(), 4u);
    for (const auto& row : expected) {
        SCOPED_TRACE(row.file);
        const auto path = Barvik::Test::imagePath("oned_false/" + row.file);
        const BarcodeFormatList eanUpc{BarcodeFormat::EAN_8, BarcodeFormat::UPC_E, BarcodeFormat::EAN_13,
                                       BarcodeFormat::UPC_A};
        for (const auto& formats : {BarcodeFormatList{}, eanUpc}) {
            const auto result = Barvik::Test::decodeFile(path, {.tryHarder = true, .formats = formats});
            if (result) {
                EXPECT_TRUE(matches(result, row)) << toString(result->barcodeFormat()) << " '"
                                                  << result->Text().value_or("") << "'";
            }
        }
    }
}

TEST(OneDImageTest, OrientationAndFormatList)
{
    // Read right to left.
    auto result = Barvik::Test::decodeFile(Barvik::Test::imagePath("ean13/plain_upside_down.png"), {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->metadataValue<int>(ResultMetadataType::ORIENTATION), 180);

    // Turned a quarter counter-clockwise: found only with TRY_HARDER, on the image turned another
    // quarter and read right to left (180 + 270).
    EXPECT_FALSE(Barvik::Test::decodeFile(Barvik::Test::imagePath("code128/alnum_rot90.png"), {}));
    result = Barvik::Test::decodeFile(Barvik::Test::imagePath("code128/alnum_rot90.png"), {.tryHarder = true});
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "Barvik-128 test");
    EXPECT_EQ(result->metadataValue<int>(ResultMetadataType::ORIENTATION), 90);

    // A UPC-A symbol with only EAN-13 asked for keeps its leading zero.
    result = Barvik::Test::decodeFile(Barvik::Test::imagePath("upca/plain_clean.png"), {.formats = {BarcodeFormat::EAN_13}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::EAN_13);
    EXPECT_EQ(*result->Text(), "0036000291452");

    // A format list without Code 93 does not read it.
    EXPECT_FALSE(Barvik::Test::decodeFile(Barvik::Test::imagePath("code93/upper_clean.png"), {.formats = {BarcodeFormat::CODE_128}}));

    // Add-on price and country on a book code.
    result = Barvik::Test::decodeFile(Barvik::Test::imagePath("ean13/addon5_clean.png"), {});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::SUGGESTED_PRICE), "$12.34");
    EXPECT_FALSE(result->metadataValue<std::string>(ResultMetadataType::POSSIBLE_COUNTRY)) << "978: no country";
}
