// The one-dimensional writers: argument and content errors, rendering, module rows equal to an
// independent encoder's (zint --dump), and read-back through the library's own readers.

#include "TestSupport.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/oned/CodaBarReader.h"
#include "barvik/oned/CodaBarWriter.h"
#include "barvik/oned/Code128EncodingOptions.h"
#include "barvik/oned/Code128Reader.h"
#include "barvik/oned/Code128Writer.h"
#include "barvik/oned/Code39Reader.h"
#include "barvik/oned/Code39Writer.h"
#include "barvik/oned/EAN13Reader.h"
#include "barvik/oned/EAN8Reader.h"
#include "barvik/oned/ITFReader.h"
#include "barvik/oned/ITFWriter.h"
#include "barvik/oned/MSIReader.h"
#include "barvik/oned/MSIWriter.h"
#include "barvik/oned/PlesseyWriter.h"
#include "barvik/oned/UPCAReader.h"
#include "barvik/oned/UPCEANWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Barvik;
using namespace Barvik::OneD;
using Barvik::Test::messageOf;

namespace {

// Each module becomes one character, '1' for a bar and '0' for a space, so two rows can be
// compared and shown as readable strings.
std::string toBits(const std::vector<bool>& modules)
{
    std::string bits;
    for (bool bar : modules)
        bits += bar ? '1' : '0';
    return bits;
}

// zint's --dump: modules as hex digits, four per digit, the last one padded with zeros.
std::string hexToBits(const std::string& hex)
{
    std::string bits;
    // Each hex digit expands to four bits, most significant first, and the spaces between byte
    // groups are skipped. For example, "D3" becomes "11010011" and a trailing "A" becomes "1010".
    for (char c : hex) {
        if (c == ' ')
            continue;
        // The digit is parsed alone in base 16, so upper and lower case both give 0 to 15.
        const int value = std::stoi(std::string(1, c), nullptr, 16);
        for (int bit = 3; bit >= 0; --bit)
            bits += (value >> bit) & 1 ? '1' : '0';
    }
    return bits;
}

// The module row padded with zeros to whole hex digits, as zint prints it.
std::string paddedBits(const std::vector<bool>& modules)
{
    std::string bits = toBits(modules);
    // The outer % 4 adds nothing when the length is already a multiple of four. EAN-8 has 67
    // modules, and 67 % 4 = 3, so one zero is added to make 68 bits, which is the 17 hex digits of
    // its dump below.
    bits.append((4 - bits.size() % 4) % 4, '0');
    return bits;
}

// Reads row `y` of the matrix into the same '0'/'1' form, with the margin included. The first row
// is the default, which is the only row when the height is 1.
std::string rowOf(const Common::BitMatrix& matrix, int y = 0)
{
    std::string bits;
    for (int x = 0; x < matrix.Width(); ++x)
        bits += matrix.get(x, y) ? '1' : '0';
    return bits;
}

} // namespace

TEST(OneDWriterTest, ModuleRowsMatchAnIndependentEncoder)
{
    // The writer is a factory, so each case encodes with a fresh writer object.
    struct Case {
        std::function<std::unique_ptr<OneDimensionalCodeWriter>()> writer;
        std::string contents;
        std::string dump; // zint -b <symbology> --notext --dump
    };
    const auto ean13 = [] { return std::make_unique<EAN13Writer>(); };
    const auto ean8 = [] { return std::make_unique<EAN8Writer>(); };
    const auto code39 = [] { return std::make_unique<Code39Writer>(); };
    const auto code128 = [] { return std::make_unique<Code128Writer>(); };
    const auto itf = [] { return std::make_unique<ITFWriter>(); };
    const auto codabar = [] { return std::make_unique<CodaBarWriter>(); };
    const auto msi = [] { return std::make_unique<MSIWriter>(); };
    // The EAN-13 and EAN-8 rows include one case with 12 or 7 digits, so the writer's added check
    // digit is compared as well.
    const std::vector<Case> cases = {
        {ean13, "5901234123457", "A2 D3 B3 26 F4 EA B3 6C 85 72 74 4A"},
        {ean13, "400638133393", "A3 53 AF 7A 25 9A A1 42 85 D2 16 6A"},
        {ean8, "9638507", "A2 D7 BD 6E A9 DC A2 5C A"},
        {ean8, "55123457", "AC 58 99 26 A8 57 27 44 A"},
        {code39, "CODE39-TEST", "96 D6 D2 B5 A5 59 6D 65 6C AA CB 52 B6 AD 96 B2 AD 65 5B 29 6D"},
        {code39, "0123456789 ABCXYZ",
         "96 D5 36 B4 AD 65 6D 95 53 5B 4D 56 6A A5 B6 96 AC B5 35 AD 4B 5A 5B 69 52 D6 CB 54 DA A5 B4"},
        {code128, "123456", "D3 96 72 2C 71 68 DD 8E B"},
        {code128, "12345a", "D3 96 72 2C 5E ED C9 2C 2C 26 3A C"},
        {code128, "Barvik-128", "D2 11 62 58 49 EF 49 0D 30 94 DC 9C D9 CB A6 58 8C 75 8"},
        {code128, "hello world", "D2 13 0A C8 65 0C A1 1E B6 67 94 8F 52 7B 28 42 6A 3D 8E B"},
        {itf, "12345678", "AE 8A E3 BA 28 E8 E2 A2 B8 EE 8"},
        {itf, "15400141288763", "AE 28 BA B8 8E 8B BA 22 EB 88 EA 3B AB 88 8E 3A BA"},
        {codabar, "A1234B", "B2 55 95 2D 95 5A 52 58"},
        {codabar, "C-$:/.+D", "A4 D4 D5 95 AD B6 B6 DA B6 D4 C8"},
        {codabar, "d40156a", "A6 56 95 4D 59 6A 52 B5 92"},
        {msi, "1234567", "D2 4D 26 92 6D 34 93 4D 36 93 6D 2"},
        {msi, "80523", "DA 49 24 93 4D 26 92 6D 2"},
        {msi, "0", "D2 49 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        // `encode(contents)` gives the bare symbol, and the Rendering test shows the margin is
        // added only by the sized overload. Both sides are padded to whole hex digits before the
        // comparison.
        EXPECT_EQ(paddedBits(c.writer()->encode(c.contents)), hexToBits(c.dump));
    }
    // UPC-A is the EAN-13 symbol with a leading zero.
    EXPECT_EQ(paddedBits(EAN13Writer().encode("0012345678905")), hexToBits("A3 4C 93 7A 8D 8A A8 44 91 D3 94 EA"));
}

// The zint dumps come from `zint -b <symbology> --notext --dump`, the same source the first test
// uses.
TEST(OneDWriterTest, PlesseyBitsMatchAnIndependentEncoder)
{
    // zint draws Plessey bits as 4 modules (1110 / 1000) where this writer uses 25 (14 + 11 /
    // 5 + 20), so compare the bars' bits from the start pattern to the CRC.
    // Bit i is the bar at the start of cell i: a 1 when it fills more than half the cell.
    const auto barBits = [](const std::string& modules, size_t cell, size_t count) {
        std::string bits;
        // The scan starts at the first bar, which is where the start pattern begins. Any leading
        // quiet zone is skipped on both sides.
        const size_t start = modules.find('1');
        for (size_t i = 0; i < count; ++i) {
            const size_t pos = start + i * cell;
            // `find` returns npos when no space follows, so the bar then ends at the end of the
            // row.
            const size_t end = std::min(modules.find('0', pos), modules.size());
            // With 25-module cells, a 14-module bar gives 28 > 25 and reads as 1, while a 5-module
            // bar gives 10 and reads as 0. With zint's 4-module cells, "1110" gives 6 > 4 and
            // "1000" gives 2, so both encoders map to the same bits.
            bits += (end - pos) * 2 > cell ? '1' : '0';
        }
        return bits;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"12345", "EE 8E E8 88 8E 88 EE 88 88 E8 E8 E8 8E E8 8E EE E2 2E E"},
        {"F00D", "EE 8E EE EE 88 88 88 88 E8 EE E8 88 8E 8E E2 2E E"},
        {"01234ABCD", "EE 8E 88 88 E8 88 8E 88 EE 88 88 E8 8E 8E EE 8E 88 EE E8 EE E8 EE 88 EE E2 2E E"},
    };
    for (const auto& [contents, dump] : cases) {
        SCOPED_TRACE(contents);
        const std::string ours = toBits(PlesseyWriter().encode(contents));
        const std::string theirs = hexToBits(dump);
        // For "12345" this is 4 + 20 + 8 = 32 bars. The termination bar after them is checked
        // separately.
        const size_t count = 4 + 4 * contents.size() + 8; // start, data, CRC
        // Only bar lengths relative to their cell are compared, so the different module counts per
        // bit do not matter.
        EXPECT_EQ(barBits(ours, 25, count), barBits(theirs, 4, count));
        // Then the termination bar, 25 modules.
        EXPECT_EQ(ours.substr(100 + 25 * count, 26), std::string(25, '1') + "0");
    }
}

TEST(OneDWriterTest, ArgumentAndContentErrors)
{
    // `argumentError` picks which exception type the call must throw. The message is checked in
    // either case.
    struct Case {
        std::function<void()> call;
        std::string message;
        bool argumentError; // else WriterException
    };
    // The lambda keeps its own copies of the writer and the contents, so each entry outlives the
    // temporaries in the table. `mutable` lets the call use the copied writer as non-const. A size
    // of 0 x 0 keeps size checks out of the way.
    const auto encode = [](auto writer, std::string contents, BarcodeFormat format) {
        return [=]() mutable { writer.encode(contents, format, 0, 0); };
    };
    // The two ITF rows with 81 and 82 digits show that odd length is reported before the 80-digit
    // limit. An empty Code 39 input is an argument error, not a writer error.
    const std::vector<Case> cases = {
        {encode(EAN13Writer(), "5901234123457", BarcodeFormat::QR_CODE), "Can only encode EAN_13, but got QR_CODE", true},
        {encode(EAN8Writer(), "9638507", BarcodeFormat::EAN_13), "Can only encode EAN_8, but got EAN_13", true},
        {encode(UPCAWriter(), "03600029145", BarcodeFormat::EAN_13), "Can only encode UPC-A, but got EAN_13", true},
        {encode(Code39Writer(), "A", BarcodeFormat::CODE_128), "Can only encode CODE_39, but got CODE_128", true},
        {encode(Code128Writer(), "A", BarcodeFormat::CODE_39), "Can only encode CODE_128, but got CODE_39", true},
        {encode(ITFWriter(), "12", BarcodeFormat::CODABAR), "Can only encode ITF, but got CODABAR", true},
        {encode(MSIWriter(), "12", BarcodeFormat::ITF), "Can only encode MSI, but got ITF", true},
        {encode(PlesseyWriter(), "12", BarcodeFormat::MSI), "Can only encode Plessey, but got MSI", true},
        {encode(Code39Writer(), "", BarcodeFormat::CODE_39), "Found empty contents", true},
        {[] { Code39Writer().encode("A", BarcodeFormat::CODE_39, -1, 5); }, "Negative size is not allowed. Input: -1x5", true},
        {encode(EAN13Writer(), "59012341234", BarcodeFormat::EAN_13),
         "Requested contents should be 12 (without checksum digit) or 13 digits long, but got 11", false},
        {encode(EAN13Writer(), "5901234123458", BarcodeFormat::EAN_13), "Contents do not pass checksum", false},
        {encode(EAN13Writer(), "59012341234x", BarcodeFormat::EAN_13),
         "Requested contents should only contain digits, but got 'x'", false},
        {encode(EAN13Writer(), "59012341234\xC2\xBD", BarcodeFormat::EAN_13),
         "Requested contents should only contain digits, but got '\xC2\xBD'", false},
        {encode(EAN8Writer(), "963850", BarcodeFormat::EAN_8),
         "Requested contents should be 7 (without checksum digit) or 8 digits long, but got 6", false},
        {encode(UPCAWriter(), "0360002914", BarcodeFormat::UPC_A),
         "Requested contents should be 11 or 12 digits long, but got 10", false},
        {encode(Code39Writer(), std::string(81, 'A'), BarcodeFormat::CODE_39),
         "Requested contents should be less than 80 digits long, but got 81", false},
        {encode(Code39Writer(), "abc", BarcodeFormat::CODE_39),
         "Requested contents contains a not encodable character: 'a'", false},
        {encode(Code128Writer(), std::string(81, '1'), BarcodeFormat::CODE_128),
         "Contents length should be between 1 and 80 characters, but got 81", false},
        {encode(Code128Writer(), "caf\xC3\xA9", BarcodeFormat::CODE_128), "Bad character in input: \xC3\xA9", false},
        {encode(Code128Writer(), "tab\there", BarcodeFormat::CODE_128), "Bad character in input: \t", false},
        {encode(ITFWriter(), "123", BarcodeFormat::ITF), "The lenght of the input should be even", false},
        {encode(ITFWriter(), std::string(81, '1'), BarcodeFormat::ITF), "The lenght of the input should be even", false},
        {encode(ITFWriter(), std::string(82, '1'), BarcodeFormat::ITF),
         "Requested contents should be less than 80 digits long, but got 82", false},
        {encode(ITFWriter(), "12a4", BarcodeFormat::ITF), "Requested contents should only contain digits, but got 'a'", false},
        {encode(CodaBarWriter(), "A", BarcodeFormat::CODABAR), "Codabar should start/end with start/stop symbols", false},
        {encode(CodaBarWriter(), "A123E", BarcodeFormat::CODABAR),
         "Codabar should start/end with A, B, C, D, or start/end with T, N, *, E", false},
        {encode(CodaBarWriter(), "A12x3B", BarcodeFormat::CODABAR), "Cannot encode : 'x'", false},
        {encode(MSIWriter(), "12A", BarcodeFormat::MSI), "Requested contents contains a not encodable character: 'A'", false},
        {encode(PlesseyWriter(), "12ab", BarcodeFormat::PLESSEY),
         "Requested contents contains a not encodable character: 'a'", false},
    };
    // Each call runs twice, once for its message and once for its type, so it must fail the same
    // way both times.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // `messageOf` runs the call and returns the text of what it throws.
        EXPECT_EQ(messageOf(c.call), c.message);
        if (c.argumentError)
            EXPECT_THROW(c.call(), ArgumentException);
        else
            EXPECT_THROW(c.call(), WriterException);
    }
}

TEST(OneDWriterTest, ChecksumsAndLimits)
{
    // The digits 5,9,0,1,2,3,4,1,2,3,4,5 give check digit 7.
    EXPECT_EQ(OneDimensionalCodeWriter::CalculateChecksumDigitModulo10("590123412345"), "5901234123457");
    // 12 digits get their check digit; EAN-8 takes any eighth digit.
    EXPECT_EQ(toBits(EAN13Writer().encode("590123412345")), toBits(EAN13Writer().encode("5901234123457")));
    // The read-back test below gives 4 as this symbol's check digit, yet an eighth digit of 1 is
    // still accepted.
    EXPECT_NO_THROW(EAN8Writer().encode("96385071"));
    // UPC-A 03600029145 gets check digit 2 and is the EAN-13 symbol 0036000291452.
    EXPECT_EQ(rowOf(UPCAWriter().encode("03600029145", BarcodeFormat::UPC_A, 0, 1)),
              rowOf(EAN13Writer().encode("0036000291452", BarcodeFormat::EAN_13, 0, 1)));
    // 80 characters is the largest Code 39 input. The error table rejects 81.
    EXPECT_NO_THROW(Code39Writer().encode(std::string(80, 'A')));
    // The escapes are single characters: 80 FNC1s are 80 characters.
    EXPECT_NO_THROW(Code128Writer().encode([] {
        // U+00F1 is the FNC1 escape, since the code-set test maps it to value 102. Each one is two
        // UTF-8 bytes, so this input is 160 bytes, and the limit of 80 must count characters.
        std::string s;
        for (int i = 0; i < 80; ++i)
            s += "\xC3\xB1";
        return s;
    }()));
    // Codabar start/stop in either set, in small letters too.
    EXPECT_NO_THROW(CodaBarWriter().encode("A123D"));
    // 't' and 'e' are the second start/stop set in lower case.
    EXPECT_NO_THROW(CodaBarWriter().encode("t123e"));
    // The error table has no format-mismatch case for Codabar. Here a QR_CODE format is passed and
    // still encodes.
    EXPECT_NO_THROW(CodaBarWriter().encode("A123B", BarcodeFormat::QR_CODE, 0, 0)) << "no format check";
}

TEST(OneDWriterTest, Code128CodeSets)
{
    // Returns the code values from the start code through the check value, with no stop pattern.
    const auto values = [](const std::u32string& text, bool forceB = false) {
        return Code128Writer::symbolValues(text, forceB);
    };
    // Start C, 12, 34, 56, check 44.
    EXPECT_EQ(values(U"123456"), (std::vector<int>{105, 12, 34, 56, 44}));
    // Forced into B: six digit characters.
    EXPECT_EQ(values(U"123456", true), (std::vector<int>{104, 17, 18, 19, 20, 21, 22, (104 + 17 + 2 * 18 + 3 * 19 + 4 * 20 + 5 * 21 + 6 * 22) % 103}));
    // Three digits and a letter: B throughout.
    EXPECT_EQ(values(U"123A")[0], 104);
    // Four digits inside B text switch to C, and back for the odd digit.
    const auto mixed = values(U"A12345B");
    // The trailing check value is dropped. 'A' is 33 in set B, then 99 switches to C for 12 and
    // 34, and 100 returns to B for the odd fifth digit, 21 for '5', and 'B' as 34.
    EXPECT_EQ(std::vector<int>(mixed.begin(), mixed.end() - 1), (std::vector<int>{104, 33, 99, 12, 34, 100, 21, 34}));
    // GS1: FNC1 first, then digits in C.
    const auto gs1 = values(U"\u00F10109501101530003");
    // Start C is 105, FNC1 is 102, then "01" and "09" follow as the pairs 1 and 9.
    EXPECT_EQ(std::vector<int>(gs1.begin(), gs1.begin() + 4), (std::vector<int>{105, 102, 1, 9}));
    // A digit pair split by FNC1 is not encoded as a broken pair.
    const auto split = values(U"1\u00F1234");
    // Only three digits follow the FNC1, so the symbol stays in set B with 18, 19, 20 and never
    // pairs a digit across the FNC1.
    EXPECT_EQ(std::vector<int>(split.begin(), split.end() - 1), (std::vector<int>{104, 17, 102, 18, 19, 20}));
    const auto splitInC = values(U"12\u00F134\u00F15");
    // The FNC1 is written inside set C without a switch. The lone '5' needs 100 to switch to B,
    // then FNC1 and 21.
    EXPECT_EQ(std::vector<int>(splitInC.begin(), splitInC.end() - 1), (std::vector<int>{105, 12, 102, 34, 100, 102, 21}));

    // The option class sets the hint.
    Code128EncodingOptions options;
    EXPECT_FALSE(options.ForceCodesetB());
    options.setForceCodesetB(true);
    Code128Writer writer;
    const auto forced = writer.encode("123456", BarcodeFormat::CODE_128, 0, 1, &options.Hints());
    // Eight symbols of 11 modules each (start, six B digits, check), a 13-module stop, and 10
    // margin modules. In set C it would be 5 symbols, so 55 + 13 + 10 = 78.
    EXPECT_EQ(forced.Width(), 11 * 8 + 13 + 10);
}

TEST(OneDWriterTest, Rendering)
{
    Code39Writer writer;
    const auto symbol = writer.encode("A");
    // The default margin is 5 modules on each side, as the first row check below shows.
    const int fullWidth = static_cast<int>(symbol.size()) + 10;
    // Narrower than the symbol: the symbol and its margin; height 0 gives one row.
    auto matrix = writer.encode("A", BarcodeFormat::CODE_39, 1, 0);
    // A width of 1 is smaller than the symbol, so the width grows to fit the symbol and its
    // margin.
    EXPECT_EQ(matrix.Width(), fullWidth);
    EXPECT_EQ(matrix.Height(), 1);
    EXPECT_EQ(rowOf(matrix), std::string(5, '0') + toBits(symbol) + std::string(5, '0'));
    // Three times as wide: modules 3 pixels wide, centred.
    matrix = writer.encode("A", BarcodeFormat::CODE_39, 3 * fullWidth + 1, 4);
    EXPECT_EQ(matrix.Width(), 3 * fullWidth + 1);
    EXPECT_EQ(matrix.Height(), 4);
    // The scale is 3. The margins are 3 × 5 = 15 pixels each, and the leftover pixel from the + 1
    // goes on the right, which gives 16.
    std::string scaled;
    for (char bit : toBits(symbol))
        scaled += std::string(3, bit);
    // Row 3 is the last of four, and it holds the same bars as the first.
    EXPECT_EQ(rowOf(matrix, 3), std::string(15, '0') + scaled + std::string(16, '0'));
    // A margin of 0 puts the bars edge to edge; a negative one counts as 0.
    for (int margin : {0, -7}) {
        // A margin of -7 gives the same row as 0, with no white modules at all.
        const EncodeHints hints{{EncodeHintType::MARGIN, margin}};
        EXPECT_EQ(rowOf(writer.encode("A", BarcodeFormat::CODE_39, 0, 1, &hints)), toBits(symbol));
    }
    // EAN/UPC default to a margin of 3 modules.
    EXPECT_EQ(EAN8Writer().encode("9638507", BarcodeFormat::EAN_8, 0, 1).Width(), 67 + 3);
}

// This test covers request sizes too large to allocate.
TEST(OneDWriterTest, HugeRequestsAreRejectedBeforeAllocating)
{
    // 2,097,152 x 65,536 once wrapped to a zero-word matrix that the bars were written past.
    const std::string tooLarge = "Requested dimensions are too large: 2097152x65536";
    // 2097152 × 65536 is 2^37 pixels, well beyond the 32-bit int range, so the size must be
    // rejected before any matrix is built.
    EXPECT_EQ(messageOf([] { Code39Writer().encode("A", BarcodeFormat::CODE_39, 2097152, 65536); }), tooLarge);
    // A width of INT_MAX with height 2 must also throw rather than return a matrix.
    EXPECT_THROW(Code39Writer().encode("A", BarcodeFormat::CODE_39, 2147483647, 2), ArgumentException);
    const EncodeHints hugeMargin{{EncodeHintType::MARGIN, 2147483647}};
    // A margin of INT_MAX pushes the symbol width plus margins past the int range. It must throw
    // ArgumentException too.
    EXPECT_THROW(Code39Writer().encode("A", BarcodeFormat::CODE_39, 0, 1, &hugeMargin), ArgumentException);
}

TEST(OneDWriterTest, OwnReadersReadWhatIsWritten)
{
    struct Case {
        std::function<Common::BitMatrix()> write;
        std::function<std::unique_ptr<OneDReader>()> reader;
        std::string text;
    };
    // The readers add check digits for EAN and UPC. The Codabar reader drops the start and stop
    // characters, in either set.
    const std::vector<Case> cases = {
        {[] { return EAN13Writer().encode("590123412345", BarcodeFormat::EAN_13, 0, 1); },
         [] { return std::make_unique<EAN13Reader>(); }, "5901234123457"},
        {[] { return EAN8Writer().encode("9638507", BarcodeFormat::EAN_8, 0, 1); },
         [] { return std::make_unique<EAN8Reader>(); }, "96385074"},
        {[] { return UPCAWriter().encode("03600029145", BarcodeFormat::UPC_A, 0, 1); },
         [] { return std::make_unique<UPCAReader>(); }, "036000291452"},
        {[] { return Code39Writer().encode("BARVIK-39 $/+%", BarcodeFormat::CODE_39, 0, 1); },
         [] { return std::make_unique<Code39Reader>(); }, "BARVIK-39 $/+%"},
        {[] { return Code128Writer().encode("Barvik 128: 0123456789!", BarcodeFormat::CODE_128, 0, 1); },
         [] { return std::make_unique<Code128Reader>(); }, "Barvik 128: 0123456789!"},
        {[] { return ITFWriter().encode("15400141288763", BarcodeFormat::ITF, 0, 1); },
         [] { return std::make_unique<ITFReader>(); }, "15400141288763"},
        {[] { return CodaBarWriter().encode("A40156.:/+$-B", BarcodeFormat::CODABAR, 0, 1); },
         [] { return std::make_unique<CodaBarReader>(); }, "40156.:/+$-"},
        {[] { return CodaBarWriter().encode("t1234n", BarcodeFormat::CODABAR, 0, 1); },
         [] { return std::make_unique<CodaBarReader>(); }, "1234"},
        {[] { return MSIWriter().encode("0123456789", BarcodeFormat::MSI, 0, 1); },
         [] { return std::make_unique<MSIReader>(); }, "0123456789"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The matrix is written once, then rendered at three scales.
        const Common::BitMatrix matrix = c.write();
        for (int scale : {1, 2, 3}) {
            // Scale the single row and add a quiet zone on both sides.
            Common::BitArray bits((matrix.Width() + 20) * scale);
            // Offsetting by 10 leaves 10 × scale white pixels on the left. The extra 20 in the
            // width leaves the same on the right, added to the writer's own margin.
            for (int x = 0; x < matrix.Width(); ++x)
                if (matrix.get(x, 0))
                    bits.setRange((x + 10) * scale, (x + 11) * scale);
            // Row number 0, with no hints.
            const auto result = c.reader()->decodeRow(0, bits, nullptr);
            // ASSERT ends this case on failure, so `*result` is never read when nothing was found.
            ASSERT_TRUE(result) << "scale " << scale;
            EXPECT_EQ(*result->Text(), c.text);
        }
    }
}
