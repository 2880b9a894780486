// EAN/UPC add-ons that were read as other numbers, and dull 2-digit add-ons read only in rows cut
// at grey edges (tests/images/addon_hard, from its set.tsv). Each category has a minimum of
// symbols read with their add-on; a reading with another text or add-on fails the test.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace Barvik;

namespace {

struct Minimum {
    int images;
    int minDefault;
    int minTryHarder;
};

const std::map<std::string, Minimum> MINIMA = {
    {"misread", {3, 2, 3}},
    {"faint", {4, 2, 4}},
};

// The add-on of each image: the encoder's text after '+', keyed by the file name without extension.
std::map<std::string, std::string> addOns()
{
    std::map<std::string, std::string> byName;
    for (const auto& fields : Barvik::Test::readTable(Barvik::Test::imagePath("addon_hard/set.tsv")))
        if (fields.size() > 2 && fields[0][0] != '#')
            byName[fields[0]] = fields[2].substr(fields[2].find('+') + 1);
    return byName;
}

} // namespace

TEST(AddOnImageTest, ReadsHardAddOnsWithoutWrongOnes)
{
    const auto expectedAddOns = addOns();
    const auto table = Barvik::Test::readTable(Barvik::Test::imagePath("addon_hard/expected.tsv"));
    for (const bool tryHarder : {false, true}) {
        SCOPED_TRACE(tryHarder ? "TRY_HARDER" : "default");
        std::map<std::string, int> images;
        std::map<std::string, int> passed;
        for (const auto& fields : table) {
            ASSERT_EQ(fields.size(), 4u);
            const auto& file = fields[0];
            const auto& category = fields[3];
            const auto addOn = expectedAddOns.find(file.substr(0, file.rfind('.')));
            ASSERT_NE(addOn, expectedAddOns.end()) << file;
            ++images[category];
            const auto result = Barvik::Test::decodeFile(Barvik::Test::imagePath("addon_hard/" + file), {.tryHarder = tryHarder});
            if (!result)
                continue;
            EXPECT_EQ(toString(result->barcodeFormat()), fields[1]) << file;
            EXPECT_EQ(result->Text(), fields[2]) << file;
            const auto readAddOn = result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION);
            if (readAddOn) {
                EXPECT_EQ(*readAddOn, addOn->second) << file;
            }
            if (readAddOn == addOn->second)
                ++passed[category];
        }
        for (const auto& [category, minimum] : MINIMA) {
            EXPECT_EQ(images[category], minimum.images) << category;
            EXPECT_GE(passed[category], tryHarder ? minimum.minTryHarder : minimum.minDefault) << category;
        }
        EXPECT_EQ(images.size(), MINIMA.size());
    }
}
