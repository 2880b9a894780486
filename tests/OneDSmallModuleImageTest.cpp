// Row symbols with narrow bars of 1.25 to 1.75 pixels (tests/images/oned_small, from
// tests/images/generate_small_module_images.py): Code 93, Code 128, EAN-8, RSS-14 and RSS Expanded,
// blurred, some turned a little and noisy. Trying harder, rows are read at twice their resolution
// when nothing else was found. Each format has a minimum pass count; a reading with another format
// or text fails the test whatever the count, and so does a reading whose points leave the label.

#include "TestSupport.h"
#include "ImageIO.h"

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
};

std::vector<Expected> readExpected()
{
    std::vector<Expected> rows;
    for (auto& fields : Test::readTable(Barvik::Test::imagePath("oned_small/expected.tsv"))) {
        fields.resize(std::max<size_t>(fields.size(), 3));
        rows.push_back({fields[0], fields[1], fields[2]});
    }
    return rows;
}

struct FormatMinimum {
    const char* format;
    int images;
    int minDefault;
    int minTryHarder;
};

constexpr FormatMinimum MINIMA[] = {
    {"CODE_93", 6, 2, 6},      {"CODE_128", 6, 2, 6},     {"EAN_8", 6, 4, 6},
    {"RSS_14", 6, 3, 6},       {"RSS_EXPANDED", 6, 2, 6},
};

// The generator puts the label 20 pixels inside the image on every side.
constexpr float LABEL_INSET = 20.0f;

// Whether every point of `result` lies on the label of an image of the given size (points of rows
// read at twice the resolution must come back to the image's own coordinates).
bool pointsOnLabel(const Result& result, int width, int height)
{
    return std::all_of(result.resultPoints().begin(), result.resultPoints().end(), [&](const auto& point) {
        return point && point->X() >= LABEL_INSET - 1.0f && point->X() <= static_cast<float>(width) - LABEL_INSET + 1.0f &&
               point->Y() >= LABEL_INSET - 1.0f && point->Y() <= static_cast<float>(height) - LABEL_INSET + 1.0f;
    });
}

} // namespace

TEST(OneDSmallModuleImageTest, ReadsNarrowBarsWithoutWrongTexts)
{
    const auto expected = readExpected();
    ASSERT_EQ(expected.size(), 30u);
    for (const bool tryHarder : {false, true}) {
        SCOPED_TRACE(tryHarder ? "TRY_HARDER" : "default");
        std::map<std::string, int> passed;
        std::string misses;
        std::string wrong;
        for (const auto& row : expected) {
            const auto path = Barvik::Test::imagePath("oned_small/" + row.file);
            const auto result = Barvik::Test::decodeFile(path, {.tryHarder = tryHarder});
            if (!result) {
                misses += " " + row.file;
                continue;
            }
            const auto image = ImageIO::load(path);
            if (toString(result->barcodeFormat()) != row.format || result->Text() != row.text ||
                !pointsOnLabel(*result, image.width, image.height)) {
                wrong += " " + row.file + "=" + std::string(toString(result->barcodeFormat())) + "'" +
                         result->Text().value_or("") + "'";
                continue;
            }
            ++passed[row.format];
        }
        EXPECT_EQ(wrong, "");
        for (const auto& minimum : MINIMA) {
            const int count = static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                             [&](const Expected& row) { return row.format == minimum.format; }));
            EXPECT_EQ(count, minimum.images) << minimum.format;
            EXPECT_GE(passed[minimum.format], tryHarder ? minimum.minTryHarder : minimum.minDefault)
                << minimum.format << " missed:" << misses;
            std::cout << "[          ] " << minimum.format << (tryHarder ? " try-harder " : " default ")
                      << passed[minimum.format] << "/" << count << "\n";
        }
    }
}
