// End-to-end reading of RSS-14 and RSS Expanded images (tests/images/rss14, rssexpanded: zint
// symbols with photo-like degradations, written by make_images.py from set.tsv) through
// BarcodeReader with a reader of just these two symbologies.

#include "ImageIO.h"
#include "ImageSetRunner.h"
#include "TestSupport.h"

#include "barvik/core/BarcodeReader.h"
#include "barvik/oned/rss/RSS14Reader.h"
#include "barvik/oned/rss/expanded/RSSExpandedReader.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

using namespace Barvik;

namespace {

// Offers each row to both RSS readers, as the one-dimensional reader list does.
class RSSRowReader : public OneD::OneDReader {
public:
    using OneDReader::decode;
    std::optional<Result> decode(BinaryBitmap& image, const DecodeHints* hints) override
    {
        reset();
        return OneDReader::decode(image, hints);
    }
    std::optional<Result> decodeRow(int rowNumber, const Common::BitArray& row, const DecodeHints* hints) override
    {
        if (auto result = rss14_.decodeRow(rowNumber, row, hints))
            return result;
        return expanded_.decodeRow(rowNumber, row, hints);
    }
    void reset() override
    {
        rss14_.reset();
        expanded_.reset();
    }

private:
    OneD::RSS::RSS14Reader rss14_;
    OneD::RSS::Expanded::RSSExpandedReader expanded_;
};

std::optional<Result> decodeWithRSSReaders(const std::string& path, bool tryHarder, bool tryInverted)
{
    const auto image = Barvik::ImageIO::load(path);
    BarcodeReader reader(std::make_unique<RSSRowReader>(), nullptr, nullptr, nullptr);
    reader.setTryHarder(tryHarder);
    reader.setTryInverted(tryInverted);
    return reader.Decode(image.pixels, image.width, image.height,
                         image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24);
}

struct Minimum {
    int minDefault;
    int minTryHarder;
};

void runRSSImageSet(const std::string& folder, const std::map<std::string, Minimum>& minimums)
{
    const auto entries = Barvik::Test::readExpectedTsv(Barvik::Test::imagePath(folder + "/expected.tsv"));
    ASSERT_FALSE(entries.empty());
    for (const bool tryHarder : {false, true}) {
        SCOPED_TRACE(tryHarder ? "try-harder" : "default");
        std::map<std::string, int> passed;
        std::string misses;
        std::string misreads;
        for (const auto& entry : entries) {
            ASSERT_TRUE(minimums.contains(entry.category)) << entry.category;
            const auto result = decodeWithRSSReaders(Barvik::Test::imagePath(folder + "/" + entry.file), tryHarder,
                                                     entry.category == "inverted");
            if (result && toString(result->barcodeFormat()) == entry.format && result->Text() == entry.text) {
                ++passed[entry.category];
                continue;
            }
            misses += " " + entry.file;
            if (result)
                misreads += " " + entry.file + "='" + result->Text().value_or("") + "'";
        }
        for (const auto& [category, minimum] : minimums)
            EXPECT_GE(passed[category], tryHarder ? minimum.minTryHarder : minimum.minDefault) << category;
        EXPECT_EQ(misreads, "");
        int total = 0;
        for (const auto& [category, count] : passed)
            total += count;
        std::cout << "[          ] " << folder << (tryHarder ? " try-harder " : " default ") << total << "/"
                  << entries.size() << (misses.empty() ? "" : ", missed:" + misses) << "\n";
    }
}

} // namespace

TEST(RSSImageTest, RSS14)
{
    runRSSImageSet("rss14", {
                                {"clean", {4, 4}},
                                {"truncated", {2, 2}},
                                {"stacked", {2, 2}},
                                {"rotated", {2, 3}},
                                {"upside_down", {1, 1}},
                                {"blurred", {1, 1}},
                                {"noisy", {2, 2}},
                                {"lowcontrast", {1, 2}},
                                {"small", {1, 1}},
                                {"inverted", {0, 1}},
                                {"cluttered", {2, 2}},
                                {"perspective", {1, 1}},
                            });
}

TEST(RSSImageTest, RSSExpanded)
{
    runRSSImageSet("rssexpanded", {
                                      {"clean", {8, 8}},
                                      {"stacked", {4, 6}},
                                      {"rotated", {1, 3}},
                                      {"upside_down", {1, 2}},
                                      {"blurred", {2, 2}},
                                      {"noisy", {2, 2}},
                                      {"lowcontrast", {2, 2}},
                                      {"small", {2, 2}},
                                      {"inverted", {0, 2}},
                                      {"cluttered", {2, 2}},
                                      {"perspective", {1, 1}},
                                  });
}
