// Hard cases of the row readers (tests/images/oned_quality, from
// tests/images/generate_oned_quality_images.py): dull symbols under brightness ramps and glare,
// EAN/UPC add-ons under degradations, symbols with one bar erased or added, and symbols turned too
// steeply for rows and columns. Every set has a
// minimum pass count; a reading with another format, text or add-on than the table's fails the
// test whatever the count.

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace Barvik;

namespace {

struct Expected {
    std::string file;
    std::string format;
    std::string text;
    std::string addOn;
    std::string kind;
};

std::vector<Expected> readExpected()
{
    std::vector<Expected> rows;
    for (auto& fields : Barvik::Test::readTable(Barvik::Test::imagePath("oned_quality/expected.tsv"))) {
        fields.resize(std::max<size_t>(fields.size(), 5));
        rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return rows;
}

struct KindMinimum {
    const char* kind;
    int images;
    int minDefault;
    int minTryHarder;
};

// Damaged symbols pass when nothing or the undamaged text is read; their minimum is all of them.
constexpr KindMinimum MINIMA[] = {
    {"lowcontrast", 24, 7, 24},
    {"addon", 20, 20, 20},
    {"damaged", 28, 28, 28},
    {"turned", 12, 2, 10},
    {"dulladdon", 2, 2, 2}, // a wrong 2-digit add-on used to pass its parity check on one row
};

} // namespace

TEST(OneDQualityImageTest, ReadsHardCasesWithoutWrongTexts)
{
    const auto expected = readExpected();
    ASSERT_EQ(expected.size(), 86u);
    for (const bool tryHarder : {false, true}) {
        SCOPED_TRACE(tryHarder ? "TRY_HARDER" : "default");
        std::map<std::string, int> passed;
        std::string misses;
        std::string wrong;
        for (const auto& row : expected) {
            const auto result = Barvik::Test::decodeFile(Barvik::Test::imagePath("oned_quality/" + row.file),
                                                         {.tryHarder = tryHarder});
            const bool sameSymbol = result && toString(result->barcodeFormat()) == row.format && result->Text() == row.text;
            const auto addOn = result ? result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION)
                                      : std::nullopt;
            if (result && (!sameSymbol || (addOn && *addOn != row.addOn)))
                wrong += " " + row.file + "=" + std::string(toString(result->barcodeFormat())) + "'" +
                         result->Text().value_or("") + "'+'" + addOn.value_or("") + "'";
            const bool pass = row.kind == "damaged" ? !result || sameSymbol : sameSymbol && addOn.value_or("") == row.addOn;
            if (pass)
                ++passed[row.kind];
            else
                misses += " " + row.file;
        }
        EXPECT_EQ(wrong, "");
        for (const auto& minimum : MINIMA) {
            const int count = static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                             [&](const Expected& row) { return row.kind == minimum.kind; }));
            EXPECT_EQ(count, minimum.images) << minimum.kind;
            EXPECT_GE(passed[minimum.kind], tryHarder ? minimum.minTryHarder : minimum.minDefault)
                << minimum.kind << " missed:" << misses;
            std::cout << "[          ] " << minimum.kind << (tryHarder ? " try-harder " : " default ")
                      << passed[minimum.kind] << "/" << count << "\n";
        }
    }
}
