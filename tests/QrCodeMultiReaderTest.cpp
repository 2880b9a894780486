// Several QR Codes in one image: the finder's triple search, structured-append joining and the
// image set made by tests/images/make_multi_images.py.

#include "ImageIO.h"
#include "TestSupport.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/MultiFormatReader.h"
#include "barvik/multi/GenericMultipleBarcodeReader.h"
#include "barvik/multi/MultipleReaderChoice.h"
#include "barvik/multi/qrcode/QRCodeMultiReader.h"
#include "barvik/multi/qrcode/detector/MultiFinderPatternFinder.h"
#include "barvik/qrcode/QRCodeWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

using namespace Barvik;
using Barvik::Multi::QrCode::QRCodeMultiReader;

namespace {

// Builds a structured-append part with no image behind it. The sequence metadata packs the index
// into the high nibble and total - 1 into the low one, so index 2 of 3 gives (2 << 4) | 2 = 0x22.
// The single result point and the "M" level let the tests check that the joined result drops both.
Result part(std::string text, int index, int total, int parity, std::optional<ByteSegments> segments = std::nullopt)
{
    ByteArray raw(text.begin(), text.end());
    Result result(std::move(text), std::move(raw), {ResultPoint(1, 2)}, BarcodeFormat::QR_CODE);
    if (segments)
        result.putMetadata(ResultMetadataType::BYTE_SEGMENTS, *segments);
    result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, std::string("M"));
    result.putMetadata(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE, (index << 4) | (total - 1));
    result.putMetadata(ResultMetadataType::STRUCTURED_APPEND_PARITY, parity);
    return result;
}

std::vector<std::string> textsOf(const std::vector<Result>& results)
{
    std::vector<std::string> texts;
    for (const auto& result : results)
        texts.push_back(result.Text().value_or("<none>"));
    return texts;
}

// Wraps raw grey levels in a HybridBinarizer, which is the same path the image-set test uses.
BinaryBitmap bitmapOf(const std::vector<uint8_t>& greys, int width, int height)
{
    return BinaryBitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(greys, width, height)));
}

} // namespace

// Parts arrive as C, A, B. The originals come back first, in the order they were found, and the
// joined text follows them, ordered by index.
TEST(QrCodeMultiReaderTest, JoinsCompleteSequencesInOrder)
{
    const ByteSegments segment{ByteArray{0x41}};
    std::vector<Result> found = {part("C", 2, 3, 7, segment), part("A", 0, 3, 7), part("B", 1, 3, 7, segment)};
    const auto results = QRCodeMultiReader::processStructuredAppend(found);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(textsOf(results), (std::vector<std::string>{"C", "A", "B", "ABC"}));
    const Result& combined = results.back();
    EXPECT_TRUE(combined.resultPoints().empty());
    EXPECT_EQ(combined.RawBytes(), (ByteArray{'A', 'B', 'C'}));
    // Only B and C carry the one-byte segment 0x41, and the joined result holds a single segment
    // of their bytes together: 0x41 0x41.
    EXPECT_EQ(combined.metadataValue<ByteSegments>(ResultMetadataType::BYTE_SEGMENTS),
              (ByteSegments{ByteArray{0x41, 0x41}}));
    // Sequence and level metadata describe one symbol, so the joined result has neither.
    EXPECT_FALSE(combined.metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE));
    EXPECT_FALSE(combined.metadataValue<std::string>(ResultMetadataType::ERROR_CORRECTION_LEVEL));
}

// Parts are joined only when every index of one parity and total is present, each index has
// exactly one text, and all parts agree on the total. Sets with different parities are joined
// separately; here the parity-9 set is seen first and comes out first.
TEST(QrCodeMultiReaderTest, JoinsOnlyWhatFormsOneMessage)
{
    struct Case {
        const char* name;
        std::vector<Result> parts;
        std::vector<std::string> combined;
    };
    const std::vector<Case> cases = {
        {"no parts", {Result("plain", std::nullopt, {}, BarcodeFormat::QR_CODE)}, {}},
        {"incomplete", {part("A", 0, 3, 7), part("C", 2, 3, 7)}, {}},
        {"exact duplicate counts once", {part("A", 0, 2, 7), part("B", 1, 2, 7), part("A", 0, 2, 7)}, {"AB"}},
        {"conflicting parts", {part("A", 0, 2, 7), part("B", 1, 2, 7), part("X", 0, 2, 7)}, {}},
        {"different parity", {part("A", 0, 2, 7), part("B", 1, 2, 9)}, {}},
        {"totals disagree", {part("A", 0, 2, 7), part("B", 1, 3, 7)}, {}},
        {"two interleaved sets", {part("b", 1, 2, 9), part("A", 0, 2, 7), part("a", 0, 2, 9), part("B", 1, 2, 7)},
         {"ab", "AB"}},
    };
    for (const auto& c : cases) {
        const auto results = QRCodeMultiReader::processStructuredAppend(c.parts);
        ASSERT_EQ(results.size(), c.parts.size() + c.combined.size()) << c.name;
        // The joined results are whatever follows the input parts in the output.
        const std::vector<Result> extra(results.begin() + static_cast<std::ptrdiff_t>(c.parts.size()), results.end());
        EXPECT_EQ(textsOf(extra), c.combined) << c.name;
        // Every individual result comes back as found, with its own copy of points and metadata.
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(results[i].Text(), c.parts[i].Text()) << c.name;
            EXPECT_EQ(results[i].resultPoints(), c.parts[i].resultPoints()) << c.name;
        }
    }
}

// The QR multi-reader is chosen only when the possible formats are exactly QR_CODE. Extra formats
// or no hints at all give the generic reader.
TEST(QrCodeMultiReaderTest, ChoosesTheQrReaderOnlyForQrAlone)
{
    MultiFormatReader delegate;
    const DecodeHints qrOnly{{DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{BarcodeFormat::QR_CODE}}};
    const DecodeHints qrAndMore{
        {DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{BarcodeFormat::QR_CODE, BarcodeFormat::CODE_39}}};
    EXPECT_NE(dynamic_cast<QRCodeMultiReader*>(Multi::createMultipleReader(delegate, &qrOnly).get()), nullptr);
    EXPECT_NE(dynamic_cast<Multi::GenericMultipleBarcodeReader*>(
                  Multi::createMultipleReader(delegate, &qrAndMore).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<Multi::GenericMultipleBarcodeReader*>(Multi::createMultipleReader(delegate, nullptr).get()),
              nullptr);
}

TEST(QrCodeMultiReaderTest, NothingFoundIsNoResult)
{
    const int width = 200;
    const int height = 150;
    std::vector<uint8_t> blank(static_cast<size_t>(width * height), 255);
    BinaryBitmap bitmap = bitmapOf(blank, width, height);
    // An all-white page gives an empty optional, not an empty list.
    EXPECT_FALSE(QRCodeMultiReader().decodeMultiple(bitmap));
}

// Each mark is 7 x 7 modules of 2 px, placed every 20 px. With left and top running 4, 24, ...
// 1184, that is 60 x 60 = 3600 marks.
TEST(QrCodeMultiReaderTest, ManyFinderLikeMarksStayCheap)
{
    // A page tiled with finder-pattern look-alikes: thousands of candidates, bounded work.
    const int side = 7;
    const int module = 2;
    const int pitch = 10 * module;
    const int width = 1200;
    const int height = 1200;
    std::vector<uint8_t> greys(static_cast<size_t>(width * height), 255);
    for (int top = 4; top + side * module < height; top += pitch)
        for (int left = 4; left + side * module < width; left += pitch)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // This is the Chebyshev distance from the centre module. Rings 0, 1 and 3 are
                    // dark and ring 2 is left white, which gives the 1:1:3:1:1 finder profile
                    // along any row or column through the centre.
                    const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                    if (ring == 2)
                        continue; // the white ring
                    for (int dy = 0; dy < module; ++dy)
                        for (int dx = 0; dx < module; ++dx)
                            greys[static_cast<size_t>((top + y * module + dy) * width + left + x * module + dx)] = 0;
                }
    BinaryBitmap bitmap = bitmapOf(greys, width, height);
    Multi::QrCode::Internal::MultiFinderPatternFinder finder(*bitmap.BlackMatrix());
    const auto infos = finder.findMulti(false, false);
    // However many candidates the finder sees, the triples it returns stay within MAX_TRIPLES.
    EXPECT_LE(infos.size(), Multi::QrCode::Internal::MultiFinderPatternFinder::MAX_TRIPLES);
    EXPECT_FALSE(QRCodeMultiReader().decodeMultiple(bitmap));
}

namespace {

// One image's expectations, gathered from all of its rows in the TSV.
struct MultiImage {
    std::string category;
    std::vector<std::string> symbols;      // texts of single symbols
    std::vector<std::string> partMessages; // one entry per structured-append symbol: its message
    std::vector<std::string> combined;     // joined messages expected
};

// The file is tab-separated with a header line: file, category, kind, text. Rows with fewer than
// four cells are skipped. Kind "symbol" or "part" picks its own list, and any other kind counts as
// a joined message. If the file does not open, the failure is recorded and the map comes back
// empty.
std::map<std::string, MultiImage> readMultiExpected(const std::string& path)
{
    std::map<std::string, MultiImage> images;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    std::string line;
    std::getline(in, line); // header
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() < 4)
            continue;
        MultiImage& image = images[cells[0]];
        // Several rows name the same file, so the last row's category wins.
        image.category = cells[1];
        auto& list = cells[2] == "symbol" ? image.symbols : cells[2] == "part" ? image.partMessages : image.combined;
        list.push_back(cells[3]);
    }
    return images;
}

} // namespace

TEST(QrCodeMultiReaderTest, ReadsImageSet)
{
    // Minimum symbols read per category (of those listed), and no wrong text anywhere.
    const std::map<std::string, int> minimums = {{"several", 23}, {"rotated", 11}, {"structured", 36}};
    std::map<std::string, std::pair<int, int>> counts; // found, expected
    int wrong = 0;
    int combinedFound = 0;
    // Images are read in file-name order, because the map is sorted.
    for (const auto& [file, expected] : readMultiExpected(Barvik::Test::imagePath("multi_qr/expected.tsv"))) {
        const auto image = ImageIO::load(Barvik::Test::imagePath("multi_qr/" + file));
        ASSERT_EQ(image.channels, 1) << file;
        BinaryBitmap bitmap = bitmapOf(image.pixels, image.width, image.height);
        const auto results = QRCodeMultiReader().decodeMultiple(bitmap);
        auto& [found, total] = counts[expected.category];
        // Every expected entry counts toward the total, including images that give no result at
        // all.
        total += static_cast<int>(expected.symbols.size() + expected.partMessages.size() + expected.combined.size());
        if (!results)
            continue;
        std::vector<std::string> symbolsLeft = expected.symbols;
        std::vector<std::string> combinedLeft = expected.combined;
        size_t partsLeft = expected.partMessages.size();
        for (const auto& result : *results) {
            const std::string text = result.Text().value_or("");
            // Only single parts carry sequence metadata; the joined result does not.
            const bool isPart = result.metadataValue<int>(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE).has_value();
            if (isPart) {
                // A part holds only a piece of a message, so it only has to appear inside some
                // expected message. partsLeft stops more parts being credited than were expected.
                const bool ofItsMessage = std::any_of(expected.partMessages.begin(), expected.partMessages.end(),
                                                      [&](const std::string& m) { return m.find(text) != m.npos; });
                if (!ofItsMessage || partsLeft == 0) {
                    ++wrong;
                    ADD_FAILURE() << file << ": part '" << text << "'";
                    continue;
                }
                --partsLeft;
                ++found;
                continue;
            }
            // A joined result has no points, so an empty list sends it to the joined pool and
            // anything else to the single symbols.
            auto& pool = result.resultPoints().empty() ? combinedLeft : symbolsLeft;
            const auto match = std::find(pool.begin(), pool.end(), text);
            if (match == pool.end()) {
                ++wrong;
                ADD_FAILURE() << file << ": unexpected '" << text << "'";
                continue;
            }
            if (&pool == &combinedLeft)
                ++combinedFound;
            // Removing the match means a second read of the same text has nothing left to match
            // and counts as wrong.
            pool.erase(match);
            ++found;
        }
    }
    // Only the listed categories have minimums; any other category is counted but never checked.
    // found/total is written to the test report whether or not the minimum is met.
    for (const auto& [category, minimum] : minimums) {
        const auto [found, total] = counts[category];
        RecordProperty("found_" + category, std::to_string(found) + "/" + std::to_string(total));
        EXPECT_GE(found, minimum) << category << ": " << found << " of " << total;
    }
    EXPECT_EQ(wrong, 0);
    // At least four joined messages must be found across all images, so structured-append joining
    // is exercised on real renders.
    EXPECT_GE(combinedFound, 4); // in order, shuffled, both interleaved sets, with a duplicate
}
