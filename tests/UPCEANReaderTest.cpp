/*
 * Builds UPC and EAN symbols module by module from the readers' own pattern and parity tables,
 * then checks the decoded text, format, result points and add-on metadata. It also covers
 * rejection of wrong check digits, cramped quiet zones and stray digits, and the table helpers:
 * UPC-E expansion, checksum, country prefix and add-on checksum. Most rows go straight into
 * decodeRow at 2 px per module with 12 quiet modules. decodeImage instead paints the symbol into
 * an 80-row grey image and runs the binarizer and row scanning of MultiFormatOneDReader. Because
 * the builders pick parities from the same tables the readers use, those tables only matter
 * through the round trip.
 */
#include "OneDRowSupport.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/oned/EAN13Reader.h"
#include "barvik/oned/EAN8Reader.h"
#include "barvik/oned/EANManufacturerOrgSupport.h"
#include "barvik/oned/MultiFormatOneDReader.h"
#include "barvik/oned/MultiFormatUPCEANReader.h"
#include "barvik/oned/UPCAReader.h"
#include "barvik/oned/UPCEANExtension5Support.h"
#include "barvik/oned/UPCEReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;
using Barvik::Test::ModuleRow;

namespace {

// Expects '0' to '9'; any other character gives an index outside the tables.
int digit(char c) { return c - '0'; }

void appendDigit(ModuleRow& modules, char c, bool even, bool barFirst)
{
    const auto& patterns = UPCEANReader::L_AND_G_PATTERNS;
    // The table holds the ten odd-parity patterns followed by the ten even ones, so `even` adds
    // 10: '3' with even parity is entry 13. Right-half digits reuse these widths with `barFirst`
    // set.
    modules.append(patterns[static_cast<size_t>(digit(c) + (even ? 10 : 0))], barFirst);
}

// Appends an add-on of 2 or 5 digits after a gap of 9 modules.
void appendAddOn(ModuleRow& modules, const std::string& addOn)
{
    // Nine white modules, then the add-on start guard of widths 1, 1, 2.
    modules.space(9).append({1, 1, 2});
    int parity = 0;
    // A two-digit add-on takes its parity from its value mod 4: "12" gives 0, so both digits are
    // odd. A five-digit add-on maps its checksum through CHECK_DIGIT_ENCODINGS.
    if (addOn.size() == 2)
        parity = std::stoi(addOn) % 4;
    else
        parity = UPCEANExtension5Support::CHECK_DIGIT_ENCODINGS[static_cast<size_t>(
            UPCEANExtension5Support::extensionChecksum(addOn))];
    const int n = static_cast<int>(addOn.size());
    // Bit n-1-i of the parity picks even parity for digit i, so the first digit reads the highest
    // bit. Digits are separated by one white and one black module.
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            modules.space(1).append({1});
        appendDigit(modules, addOn[static_cast<size_t>(i)], (parity >> (n - 1 - i)) & 1, false);
    }
}

ModuleRow ean13(const std::string& digits, const std::string& addOn = "")
{
    ModuleRow modules;
    modules.append(UPCEANReader::START_END_PATTERN);
    // The first digit is never drawn. It only chooses the parity pattern of digits 1 to 6, and
    // digit 1 reads bit 5.
    const int parity = EAN13Reader::FIRST_DIGIT_ENCODINGS[static_cast<size_t>(digit(digits[0]))];
    for (int i = 1; i <= 6; ++i)
        appendDigit(modules, digits[static_cast<size_t>(i)], (parity >> (6 - i)) & 1, false);
    // The middle guard starts with a space because the left half ends on a bar.
    modules.append(UPCEANReader::MIDDLE_PATTERN, false);
    for (int i = 7; i <= 12; ++i)
        appendDigit(modules, digits[static_cast<size_t>(i)], false, true);
    modules.append(UPCEANReader::START_END_PATTERN);
    // An add-on is only drawn when one is asked for, right after the end guard.
    if (!addOn.empty())
        appendAddOn(modules, addOn);
    return modules;
}

ModuleRow ean8(const std::string& digits)
{
    ModuleRow modules;
    modules.append(UPCEANReader::START_END_PATTERN);
    // EAN-8 has no hidden digit, so all four left digits use odd parity.
    for (int i = 0; i < 4; ++i)
        appendDigit(modules, digits[static_cast<size_t>(i)], false, false);
    modules.append(UPCEANReader::MIDDLE_PATTERN, false);
    for (int i = 4; i < 8; ++i)
        appendDigit(modules, digits[static_cast<size_t>(i)], false, true);
    modules.append(UPCEANReader::START_END_PATTERN);
    return modules;
}

ModuleRow upce(const std::string& digits)
{
    ModuleRow modules;
    modules.append(UPCEANReader::START_END_PATTERN);
    // The number system (digit 0) and the check digit (digit 7) are not drawn. Together they
    // select the parity of the six drawn digits.
    const int parity = UPCEReader::NUMSYS_AND_CHECK_DIGIT_PATTERNS[static_cast<size_t>(digit(digits[0]))]
                                                                  [static_cast<size_t>(digit(digits[7]))];
    for (int i = 1; i <= 6; ++i)
        appendDigit(modules, digits[static_cast<size_t>(i)], (parity >> (6 - i)) & 1, false);
    // UPC-E ends with its own guard, with no middle guard and no right half.
    modules.append(UPCEReader::MIDDLE_END_PATTERN, false);
    return modules;
}

std::optional<Result> decodeWith(OneDReader& reader, const ModuleRow& modules, const DecodeHints* hints = nullptr)
{
    // Row number 5 is passed as is, and the row gets 12 quiet modules at 2 px per module on each
    // side.
    return reader.decodeRow(5, modules.toBitArray(2, 12), hints);
}

std::optional<Result> decodeMulti(const ModuleRow& modules, const DecodeHints* hints = nullptr)
{
    // The hints go both to the constructor, where the format list picks the sub-readers, and to
    // decodeRow.
    MultiFormatUPCEANReader reader(hints);
    return decodeWith(reader, modules, hints);
}

DecodeHints formats(BarcodeFormatList list) { return {{DecodeHintType::POSSIBLE_FORMATS, std::move(list)}}; }

} // namespace

TEST(UPCEANReaderTest, DecodesEachSymbology)
{
    struct Case {
        const char* name;
        ModuleRow modules;
        BarcodeFormat format;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"EAN-13", ean13("5901234123457"), BarcodeFormat::EAN_13, "5901234123457"},
        {"EAN-13 as UPC-A", ean13("0012345678905"), BarcodeFormat::UPC_A, "012345678905"},
        {"EAN-8", ean8("96385074"), BarcodeFormat::EAN_8, "96385074"},
        {"UPC-E system 0", upce("01234565"), BarcodeFormat::UPC_E, "01234565"},
        {"UPC-E system 1", upce("11234562"), BarcodeFormat::UPC_E, "11234562"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeMulti(c.modules);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), c.text);
        EXPECT_EQ(result->barcodeFormat(), c.format);
        // Without an add-on there are exactly two points, one for each guard.
        ASSERT_EQ(result->resultPoints().size(), 2u);
        // Start guard centre: 12 quiet modules of 2 px, guard 3 modules wide.
        EXPECT_FLOAT_EQ(result->resultPoints()[0]->X(), 24.0f + 3.0f);
    }
}

// A white image with the symbol drawn across `barHeight` rows around the middle (2 px modules,
// `quietZone` modules on each side).
std::optional<Result> decodeImage(const ModuleRow& modules, int barHeight, int quietZone, bool tryHarder)
{
    const auto row = modules.toBitArray(2, quietZone);
    const int width = row.Size();
    const int height = 80;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 255);
    // The bars fill rows (80 - barHeight) / 2 up to (80 + barHeight) / 2: a height of 2 covers
    // rows 39 and 40 only.
    for (int y = (height - barHeight) / 2; y < (height + barHeight) / 2; ++y)
        for (int x = 0; x < width; ++x)
            if (row.get(x))
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 0;
    auto source = Common::RGBLuminanceSource::fromLuminances(pixels, width, height);
    // The full path is used here: HybridBinarizer thresholds the image and the reader picks which
    // rows to scan.
    BinaryBitmap image(std::make_unique<Common::HybridBinarizer>(source));
    DecodeHints hints;
    if (tryHarder)
        hints[DecodeHintType::TRY_HARDER] = true;
    MultiFormatOneDReader reader(&hints);
    return reader.decode(image, &hints);
}

TEST(UPCEANReaderTest, ChanceReadingsNeedASecondRow)
{
    // EAN-8 and UPC-E, easily spelled by chance, count only when rows a few modules above or below
    // read the same; a sliver one module (2 rows) tall is not enough. EAN-13 may stand on one row
    // when 7 white modules or more precede it.
    struct Case {
        const char* name;
        ModuleRow modules;
        int barHeight;
        int quietZone;
        bool found;
    };
    const std::vector<Case> cases = {
        {"EAN-8 sliver", ean8("96385074"), 2, 12, false},
        {"EAN-8", ean8("96385074"), 40, 12, true},
        {"UPC-E sliver", upce("01234565"), 2, 12, false},
        {"UPC-E", upce("01234565"), 40, 12, true},
        {"EAN-13 sliver", ean13("5901234123457"), 2, 12, true},
        {"EAN-13 sliver, narrow quiet zone", ean13("5901234123457"), 2, 5, false},
        {"EAN-13, narrow quiet zone", ean13("5901234123457"), 40, 5, true},
        {"UPC-A sliver, narrow quiet zone", ean13("0012345678905"), 2, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each expectation must hold both with and without TRY_HARDER.
        for (bool tryHarder : {false, true})
            EXPECT_EQ(decodeImage(c.modules, c.barHeight, c.quietZone, tryHarder).has_value(), c.found) << tryHarder;
    }
}

TEST(UPCEANReaderTest, RejectsWrongCheckDigitAndCrampedQuietZones)
{
    // Each symbol has its last digit off by one, so the standard checksum fails.
    EXPECT_FALSE(decodeMulti(ean13("5901234123458")));
    EXPECT_FALSE(decodeMulti(ean8("96385075")));

    // A bar two modules before the start guard: the guard is skipped and nothing else matches.
    ModuleRow crampedLeft;
    // One bar and two white modules, then the whole symbol copied one module at a time, so the
    // start guard's quiet zone is only two modules wide.
    crampedLeft.append({1}).space(2);
    const auto body = ean13("5901234123457").modules();
    for (bool bar : body)
        crampedLeft.append({1}, bar);
    EXPECT_FALSE(decodeMulti(crampedLeft));

    // A bar two modules after the end guard.
    ModuleRow crampedRight = ean13("5901234123457");
    crampedRight.space(2).append({1});
    EXPECT_FALSE(decodeMulti(crampedRight));

    // A guard touching the left edge is never accepted.
    Common::BitArray edge = ean13("5901234123457").toBitArray(2, 0);
    EAN13Reader reader;
    // With no quiet zone the start guard begins at pixel 0.
    EXPECT_FALSE(reader.decodeRow(0, edge, nullptr));
}

TEST(UPCEANReaderTest, UPCAInsideEAN13FollowsTheFormatList)
{
    // The leading 0 makes this EAN-13 symbol also a UPC-A, and it carries the add-on "12".
    const ModuleRow symbol = ean13("0012345678905", "12");

    // No list: UPC-A with 12 digits, metadata kept.
    auto result = decodeMulti(symbol);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::UPC_A);
    EXPECT_EQ(*result->Text(), "012345678905");
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION), "12");
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::POSSIBLE_COUNTRY), "US/CA");
    // Four points here, against two for a symbol without an add-on.
    EXPECT_EQ(result->resultPoints().size(), 4u);

    // EAN-13 only: all 13 digits.
    auto hints = formats({BarcodeFormat::EAN_13});
    result = decodeMulti(symbol, &hints);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::EAN_13);
    EXPECT_EQ(*result->Text(), "0012345678905");

    // EAN-13 and UPC-A: UPC-A wins.
    hints = formats({BarcodeFormat::EAN_13, BarcodeFormat::UPC_A});
    result = decodeMulti(symbol, &hints);
    ASSERT_TRUE(result);
    // When both formats are listed, the UPC-A reading is the one reported.
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::UPC_A);

    // UPC-A only: the UPC-A reader, which carries no metadata.
    hints = formats({BarcodeFormat::UPC_A});
    result = decodeMulti(symbol, &hints);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::UPC_A);
    EXPECT_EQ(*result->Text(), "012345678905");
    // No metadata at all, so neither the add-on nor the country is reported.
    EXPECT_FALSE(result->ResultMetadata());
    // A symbol whose first digit is not 0 cannot be read as UPC-A.
    EXPECT_FALSE(decodeMulti(ean13("5901234123457"), &hints));

    // The UPC-A reader on its own behaves the same.
    UPCAReader upca;
    result = decodeWith(upca, symbol);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "012345678905");
    EXPECT_FALSE(decodeWith(upca, ean13("5901234123457")));
}

TEST(UPCEANReaderTest, FormatListSelectsReaders)
{
    auto hints = formats({BarcodeFormat::EAN_8});
    EXPECT_FALSE(decodeMulti(ean13("5901234123457"), &hints));
    EXPECT_TRUE(decodeMulti(ean8("96385074"), &hints));
    hints = formats({BarcodeFormat::UPC_E});
    EXPECT_FALSE(decodeMulti(ean8("96385074"), &hints));
    EXPECT_TRUE(decodeMulti(upce("01234565"), &hints));
    hints = formats({BarcodeFormat::All_1D});
    const auto result = decodeMulti(ean13("0012345678905"), &hints);
    ASSERT_TRUE(result);
    // All_1D includes UPC-A, so the leading-0 symbol is again reported as UPC-A.
    EXPECT_EQ(result->barcodeFormat(), BarcodeFormat::UPC_A);
    // A list naming none of the family falls back to all of them.
    hints = formats({BarcodeFormat::QR_CODE});
    EXPECT_TRUE(decodeMulti(ean8("96385074"), &hints));
}

TEST(UPCEANReaderTest, AddOns)
{
    struct Case {
        std::string addOn;
        std::optional<int> issue;
        std::optional<std::string> price;
    };
    // In these cases, two-digit add-ons give an issue number. Five-digit ones give a price: a
    // first digit of 5 gives dollars and 0 gives pounds; 1 and 9 give no sign, and 90000, 99991
    // and 99990 are special cases.
    const std::vector<Case> cases = {
        {"12", 12, std::nullopt},
        {"03", 3, std::nullopt},
        {"51234", std::nullopt, "$12.34"},
        {"00595", std::nullopt, "\u00A35.95"},
        {"50105", std::nullopt, "$1.05"},
        {"90000", std::nullopt, std::nullopt},
        {"99991", std::nullopt, "0.00"},
        {"99990", std::nullopt, "Used"},
        {"12345", std::nullopt, "23.45"},
        {"95999", std::nullopt, "59.99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.addOn);
        const auto result = decodeMulti(ean13("5901234123457", c.addOn));
        ASSERT_TRUE(result);
        EXPECT_EQ(*result->Text(), "5901234123457");
        EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION), c.addOn);
        EXPECT_EQ(result->metadataValue<int>(ResultMetadataType::ISSUE_NUMBER), c.issue);
        EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::SUGGESTED_PRICE), c.price);
        // The country comes from the main symbol's prefix 590, not from the add-on.
        EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::POSSIBLE_COUNTRY), "PL");
        ASSERT_EQ(result->resultPoints().size(), 4u);
        // The last point lies to the right of the one before it.
        EXPECT_GT(result->resultPoints()[3]->X(), result->resultPoints()[2]->X());
    }
}

TEST(UPCEANReaderTest, AddOnWithWrongParityIsNotReported)
{
    // "12" needs parity 0 (both odd); write the second digit with even parity instead.
    ModuleRow modules = ean13("5901234123457");
    modules.space(9).append({1, 1, 2});
    modules.append(UPCEANReader::L_PATTERNS[1], false).space(1).append({1});
    // Entry 12 is digit 2 with even parity. The main symbol must still decode, just without the
    // add-on.
    modules.append(UPCEANReader::L_AND_G_PATTERNS[12], false);
    const auto result = decodeMulti(modules);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION));
}

TEST(UPCEANReaderTest, TwoDigitsOfABrokenFiveDigitAddOnAreNoAddOn)
{
    // Five add-on digits 1 2 3 4 5, all odd parity: no valid check encoding, so the five-digit
    // reading fails. Its first two digits alone would pass the two-digit test (12 mod 4 = 0).
    ModuleRow modules = ean13("5901234123457");
    modules.space(9).append({1, 1, 2});
    for (int digit = 1; digit <= 5; ++digit) {
        if (digit > 1)
            modules.space(1).append({1});
        modules.append(UPCEANReader::L_PATTERNS[static_cast<size_t>(digit)], false);
    }
    auto result = decodeMulti(modules);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION));

    // A real two-digit add-on right at the end of the row still reads.
    ModuleRow atEdge = ean13("5901234123457", "12");
    // With no quiet zone the add-on's last bar ends on the row's last pixel. The shift of 12 px
    // only adds white on the left, so the start guard is off the edge.
    Common::BitArray row = atEdge.toBitArray(2, 0);
    Common::BitArray padded(row.Size() + 12);
    for (int x = 0; x < row.Size(); ++x)
        if (row.get(x))
            padded.set(x + 12);
    EAN13Reader reader;
    result = reader.decodeRow(0, padded, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION), "12");
}

TEST(UPCEANReaderTest, AllowedExtensions)
{
    const DecodeHints onlyFive{{DecodeHintType::ALLOWED_EAN_EXTENSIONS, std::vector<int>{5}}};
    // A two-digit add-on that is not allowed rejects the whole reading, not just the add-on.
    EXPECT_FALSE(decodeMulti(ean13("5901234123457", "12"), &onlyFive));
    EXPECT_TRUE(decodeMulti(ean13("5901234123457", "51234"), &onlyFive));
    // The allowed list does not make an add-on required.
    EXPECT_TRUE(decodeMulti(ean13("5901234123457"), &onlyFive)) << "no add-on at all is fine";
}

TEST(UPCEANReaderTest, UPCEToUPCA)
{
    struct Case {
        const char* upce;
        const char* upca;
    };
    for (const auto& c : std::vector<Case>{{"01234565", "012345000065"},
                                           {"04252614", "042100005264"},
                                           {"01234505", "012000003455"},
                                           {"01234531", "012300000451"},
                                           {"01234542", "012340000052"},
                                           {"11234592", "112345000092"},
                                           {"0123", "0123"}}) {
        SCOPED_TRACE(c.upce);
        EXPECT_EQ(UPCEReader::convertUPCEtoUPCA(c.upce), c.upca);
    }
}

TEST(UPCEANReaderTest, StandardChecksum)
{
    struct Case {
        const char* text;
        bool valid;
    };
    for (const auto& c : std::vector<Case>{{"5901234123457", true},
                                           {"5901234123458", false},
                                           {"96385074", true},
                                           {"012345000065", true},
                                           {"", false},
                                           {"59012341234x7", false},
                                           {"0", true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UPCEANReader::checkStandardUPCEANChecksum(c.text), c.valid);
    }
}

TEST(UPCEANReaderTest, CountryLookup)
{
    struct Case {
        const char* code;
        std::optional<std::string> country;
    };
    for (const auto& c : std::vector<Case>{{"0012345678905", "US/CA"},
                                           {"0192345678905", "US/CA"},
                                           {"0202345678905", std::nullopt},
                                           {"2002345678905", std::nullopt},
                                           {"3801234567890", "BG"},
                                           {"3811234567890", std::nullopt},
                                           {"8601234567890", "YU"},
                                           {"9451234567890", "NZ"},
                                           {"9581234567890", "MO"},
                                           {"9591234567890", std::nullopt},
                                           {"12", std::nullopt},
                                           {"ab3", std::nullopt}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EANManufacturerOrgSupport::lookupCountryIdentifier(c.code), c.country);
    }
}

TEST(UPCEANReaderTest, ExtensionHelpers)
{
    // Weight 3 on the first, third and fifth digits and 9 on the second and fourth: (3·11 + 9·4)
    // mod 10 = 69 mod 10 = 9.
    EXPECT_EQ(UPCEANExtension5Support::extensionChecksum("51234"), (3 * (5 + 2 + 4) + 9 * (1 + 3)) % 10);
    // Any non-digit makes the checksum -1.
    EXPECT_EQ(UPCEANExtension5Support::extensionChecksum("5x234"), -1);
    // Four digits are too few for a five-digit add-on.
    EXPECT_FALSE(UPCEANExtension5Support::parseExtension5String("1234"));
}

TEST(UPCEANReaderTest, AddOnOnlyWithinTheGapAfterTheSymbol)
{
    // Digits with valid parity 40 modules right of the end guard belong to something else (another
    // symbol, printed text): the symbol is read without them.
    ModuleRow farAway = ean13("5901234123457");
    // 31 white modules here plus the 9 that appendAddOn writes put the add-on 40 modules past the
    // end guard.
    farAway.space(31);
    appendAddOn(farAway, "12");
    const auto result = decodeMulti(farAway);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->Text(), "5901234123457");
    EXPECT_FALSE(result->metadataValue<std::string>(ResultMetadataType::UPC_EAN_EXTENSION));
}
