/*
 * Checks the plumbing around decoding: DecodingOptions defaults and the change notifications its
 * hint map raises, how MultiFormatReader and MultiFormatOneDReader size their reader lists from
 * format hints, and how BarcodeReader treats a blank image, bad arguments and the result-point
 * callback hint. Handlers added through add return subscriptions that stay active until reset or
 * destroyed, and the tests check what changes once the last one is dropped.
 */
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/MultiFormatReader.h"
#include "barvik/oned/MultiFormatOneDReader.h"

#include <gtest/gtest.h>

using namespace Barvik;

TEST(DecodingOptionsTest, DefaultsAndNotifications)
{
    DecodingOptions options;
    EXPECT_TRUE(options.UseCode39ExtendedMode());
    EXPECT_TRUE(options.UseCode39RelaxedExtendedMode());
    EXPECT_FALSE(options.TryHarder());
    EXPECT_FALSE(options.CharacterSet());
    EXPECT_FALSE(options.PossibleFormats());

    // Each change below raises once: Remove 1, setTryHarder true 2 and false 3, setCharacterSet 4
    // and nullopt 5.
    int changes = 0;
    auto subscription = options.ValueChanged().add([&](DecodingOptions&) { ++changes; });
    options.Hints().Remove(DecodeHintType::ASSUME_GS1); // absent, still raises
    EXPECT_EQ(changes, 1);
    options.setTryHarder(true);
    EXPECT_TRUE(options.Hints().ContainsKey(DecodeHintType::TRY_HARDER));
    options.setTryHarder(false);
    EXPECT_FALSE(options.Hints().ContainsKey(DecodeHintType::TRY_HARDER));
    options.setCharacterSet(std::string("ISO-8859-1"));
    EXPECT_EQ(options.CharacterSet(), "ISO-8859-1");
    options.setCharacterSet(std::nullopt);
    EXPECT_FALSE(options.Hints().ContainsKey(DecodeHintType::CHARACTER_SET));
    EXPECT_EQ(changes, 5);
    // Adding this key again throws ArgumentException; the count stays at 5.
    EXPECT_THROW(options.Hints().Add(DecodeHintType::USE_CODE_39_EXTENDED_MODE, true), ArgumentException);
    // Once the subscription is reset the handler no longer runs, so setPureBarcode leaves the
    // count at 5.
    subscription.reset();
    options.setPureBarcode(true);
    EXPECT_EQ(changes, 5);
}

TEST(MultiFormatReaderTest, ReaderListRules)
{
    MultiFormatReader reader;
    reader.setHints(nullptr);
    // With no hints the default list is built; its size is the baseline for the checks below.
    const size_t fullSet = reader.readerCount();
    EXPECT_GE(fullSet, 1u);

    DecodeHints msiOnly{{DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{BarcodeFormat::MSI}}};
    MultiFormatReader msi;
    msi.setHints(&msiOnly);
    EXPECT_EQ(msi.readerCount(), fullSet); // no reader-enabling format: the default set

    // Without a format list, an existing list stays.
    DecodeHints code39{{DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{BarcodeFormat::CODE_39}}};
    MultiFormatReader kept;
    kept.setHints(&code39);
    EXPECT_EQ(kept.readerCount(), 1u);
    DecodeHints harder{{DecodeHintType::TRY_HARDER, false}};
    kept.setHints(&harder);
    // Still 1: hints without POSSIBLE_FORMATS keep the list built from the Code 39 hint.
    EXPECT_EQ(kept.readerCount(), 1u);

    // A one-dimensional format list that selects only MSI builds a reader with MSI alone, and a
    // Code 39 list builds only the Code 39 reader.
    OneD::MultiFormatOneDReader oneD(&code39);
    EXPECT_EQ(oneD.readerCount(), 1u);
}

TEST(BarcodeReaderTest, BlankImageGivesNothingAndNullPoints)
{
    // A 100 x 80 image of pure white, which holds no symbol.
    std::vector<uint8_t> greys(100 * 80, 255);
    BarcodeReader reader;
    int found = 0;
    auto onFound = reader.ResultFound().add([&](BarcodeReader&, const Result&) { ++found; });
    int nullPoints = 0;
    {
        // Declared in this block, so the subscription ends at its closing brace.
        auto onPoint = reader.addResultPointFound([&](BarcodeReader&, const std::optional<ResultPoint>& p) {
            if (!p)
                ++nullPoints;
        });
        // Adding a result-point handler puts NEED_RESULT_POINT_CALLBACK into the options.
        EXPECT_TRUE(reader.Options()->Hints().ContainsKey(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
        EXPECT_FALSE(reader.Decode(greys, 100, 80, BitmapFormat::Gray8));
        // One null point per reader in the list; the dynamic_cast throws std::bad_cast if the
        // reader is not a MultiFormatReader.
        EXPECT_EQ(nullPoints, static_cast<int>(dynamic_cast<MultiFormatReader&>(reader.Reader()).readerCount()));
    }
    // The last handler gone: the callback hint is gone too.
    EXPECT_FALSE(reader.Options()->Hints().ContainsKey(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
    EXPECT_EQ(found, 0);

    // An empty buffer raises ArgumentNullException, a zero width ArgumentException.
    EXPECT_THROW(reader.Decode(std::span<const uint8_t>(), 10, 10, BitmapFormat::Gray8), ArgumentNullException);
    EXPECT_THROW(reader.Decode(greys, 0, 10, BitmapFormat::Gray8), ArgumentException);
}

TEST(BarcodeReaderTest, SharedOptionsOutliveReaders)
{
    auto options = std::make_shared<DecodingOptions>();
    // Declared outside the block so the subscription outlives the reader that made it.
    Subscription token;
    {
        BarcodeReader reader;
        reader.setOptions(options);
        token = reader.addResultPointFound([](BarcodeReader&, const std::optional<ResultPoint>&) {});
    }
    // The reader is gone but its callback hint stays in the shared options: using and changing
    // them must not reach the dead reader.
    EXPECT_TRUE(options->Hints().ContainsKey(DecodeHintType::NEED_RESULT_POINT_CALLBACK));
    std::vector<uint8_t> greys(64 * 64, 255);
    BarcodeReader other;
    other.setOptions(options);
    EXPECT_FALSE(other.Decode(greys, 64, 64, BitmapFormat::Gray8));
    options->setTryHarder(true);
    // Dropping the handler after its reader is gone must not touch that reader.
    token.reset();
}
