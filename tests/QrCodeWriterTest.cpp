// The encoding entry: hint dictionaries and option views, the QR writer's sizing and errors,
// MultiFormatWriter and BarcodeWriter.

#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/Dimension.h"
#include "barvik/core/EncodingOptions.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/MultiFormatWriter.h"
#include "barvik/core/WriterException.h"
#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/QrCodeEncodingOptions.h"
#include "barvik/qrcode/encoder/Encoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace Barvik;
using Barvik::QrCode::QRCodeWriter;
using Barvik::QrCode::QrCodeEncodingOptions;
using Barvik::QrCode::Internal::ErrorCorrectionLevel;

namespace {

// Runs the action and expects it to throw `Exception` with exactly `message` as its `what()` text.
// If nothing is thrown, the test fails and the expected message is reported. An exception of
// another type is not caught here, so it leaves the test and gtest reports it as an error.
template <typename Exception, typename F>
void expectError(F&& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), message);
    }
}

// The natural-size matrix of the encoder's own symbol, for comparisons.
Common::BitMatrix naturalSymbol(std::string_view text, const ErrorCorrectionLevel& level, int quietZone = 4)
{
    // Builds the encoder's symbol directly and renders it at width and height 0, giving one pixel
    // per module with `quietZone` light modules on every side. The default of 4 matches what
    // `QRCodeWriter` produces with no hints: 21 + 2 * 4 = 29 for version 1.
    return QRCodeWriter::renderResult(QrCode::Internal::Encoder::encode(text, level), 0, 0, quietZone);
}

} // namespace

TEST(EncodeHintsTest, ValuesAreTyped)
{
    // One hint of each stored kind: text, an int, and an `ErrorCorrectionLevel` object, so each
    // typed lookup below has something to find.
    EncodeHints hints{{EncodeHintType::CHARACTER_SET, "UTF-8"}, {EncodeHintType::MARGIN, 2},
                      {EncodeHintType::ERROR_CORRECTION, ErrorCorrectionLevel::H}};
    // Text is stored as std::string however it was given.
    ASSERT_NE(EncodeHintLookup::getIf<std::string>(&hints, EncodeHintType::CHARACTER_SET), nullptr);
    EXPECT_EQ(*EncodeHintLookup::getIf<std::string>(&hints, EncodeHintType::CHARACTER_SET), "UTF-8");
    // `get` returns the stored value when the key is present. It returns the given default when
    // the key is absent or when the hints pointer is null, as the next two lines check.
    EXPECT_EQ(EncodeHintLookup::get(&hints, EncodeHintType::MARGIN, 4), 2);
    EXPECT_EQ(EncodeHintLookup::get(&hints, EncodeHintType::WIDTH, 7), 7);
    EXPECT_EQ(EncodeHintLookup::get(nullptr, EncodeHintType::WIDTH, 7), 7);
    // Asking `getIf` for the wrong type yields nullptr. `get` on a wrong type throws instead, as
    // the MARGIN case below shows.
    EXPECT_EQ(EncodeHintLookup::getIf<int>(&hints, EncodeHintType::CHARACTER_SET), nullptr);
    EXPECT_EQ(EncodeHintLookup::getIf<ErrorCorrectionLevel>(&hints, EncodeHintType::ERROR_CORRECTION)->Name(), "H");
    EXPECT_TRUE(EncodeHintLookup::has(&hints, EncodeHintType::MARGIN));
    EXPECT_FALSE(EncodeHintLookup::has(nullptr, EncodeHintType::MARGIN));

    // Overwrites MARGIN with text so that the int lookup meets the wrong type.
    hints[EncodeHintType::MARGIN] = "wide";
    expectError<ArgumentException>([&] { EncodeHintLookup::get(&hints, EncodeHintType::MARGIN, 4); },
                                   "The value of hint MARGIN has the wrong type");
    EXPECT_EQ(toString(EncodeHintType::AZTEC_LAYERS), "AZTEC_LAYERS");
    EXPECT_EQ(toString(EncodeHintType::DISABLE_ECI), "DISABLE_ECI");
}

TEST(EncodingOptionsTest, PropertiesViewTheHints)
{
    EncodingOptions options;
    // A fresh options object holds no hints, and every property reads as zero or false, so the
    // getters fall back when their key is missing.
    EXPECT_TRUE(options.Hints().empty());
    EXPECT_EQ(options.Width(), 0);
    EXPECT_EQ(options.Height(), 0);
    EXPECT_EQ(options.Margin(), 0);
    EXPECT_FALSE(options.PureBarcode());

    options.setWidth(120);
    options.setHeight(80);
    options.setMargin(2);
    options.setPureBarcode(true);
    EXPECT_EQ(options.Width(), 120);
    EXPECT_EQ(options.Height(), 80);
    EXPECT_EQ(options.Margin(), 2);
    EXPECT_TRUE(options.PureBarcode());
    // The setters store plain hint entries: WIDTH holds an int and PURE_BARCODE holds a bool, each
    // readable straight from the map.
    EXPECT_EQ(*options.Hints().at(EncodeHintType::WIDTH).getIf<int>(), 120);
    EXPECT_EQ(*options.Hints().at(EncodeHintType::PURE_BARCODE).getIf<bool>(), true);

    // Setting the width a second time replaces the WIDTH entry instead of adding one, so the map
    // keeps four keys: WIDTH, HEIGHT, MARGIN and PURE_BARCODE.
    options.setWidth(130);
    EXPECT_EQ(options.Width(), 130);
    EXPECT_EQ(options.Hints().size(), 4u);
}

TEST(EncodingOptionsTest, QrCodeOptions)
{
    QrCodeEncodingOptions options;
    EXPECT_TRUE(options.Hints().empty());
    // The QR-specific getters return empty optionals (or false) while their keys are absent.
    EXPECT_FALSE(options.ErrorCorrection());
    EXPECT_FALSE(options.CharacterSet());
    EXPECT_FALSE(options.DisableECI());

    options.setErrorCorrection(QrCode::ErrorCorrection::Q);
    options.setCharacterSet("UTF-8");
    options.setDisableECI(true);
    options.setMargin(1);
    EXPECT_EQ(options.ErrorCorrection(), QrCode::ErrorCorrection::Q);
    EXPECT_EQ(*options.CharacterSet(), "UTF-8");
    EXPECT_TRUE(options.DisableECI());
    EXPECT_EQ(options.Margin(), 1);
    // Four keys: ERROR_CORRECTION, CHARACTER_SET, DISABLE_ECI and the inherited MARGIN.
    EXPECT_EQ(options.Hints().size(), 4u);

    // Setting an absent value removes the key.
    options.setErrorCorrection(std::nullopt);
    options.setCharacterSet(std::nullopt);
    EXPECT_FALSE(options.Hints().contains(EncodeHintType::ERROR_CORRECTION));
    EXPECT_FALSE(options.Hints().contains(EncodeHintType::CHARACTER_SET));
    EXPECT_FALSE(options.ErrorCorrection());
}

TEST(DimensionTest, ValueSemantics)
{
    const Dimension dimension(3, 4);
    EXPECT_EQ(dimension.ToString(), "3x4");
    EXPECT_EQ(dimension.Width(), 3);
    EXPECT_EQ(dimension.Height(), 4);
    EXPECT_TRUE(dimension.Equals(Dimension(3, 4)));
    EXPECT_FALSE(dimension == Dimension(4, 3));
    EXPECT_EQ(dimension.GetHashCode(), Dimension(3, 4).GetHashCode());
    // The hash is width * 32713 + height, so 3x4 gives 98139 + 4 = 98143, and 4x3 gives a
    // different value.
    EXPECT_EQ(dimension.GetHashCode(), 3 * 32713 + 4);
    // INT_MAX * 32713 overflows. The expected value is worked out in unsigned 32-bit arithmetic
    // and then converted back, so the hash must wrap the same way.
    EXPECT_EQ(Dimension(INT_MAX, 1).GetHashCode(), static_cast<int32_t>(static_cast<uint32_t>(INT_MAX) * 32713u + 1u));
    // A zero size is accepted, while a negative width or height throws `ArgumentException`.
    EXPECT_NO_THROW(Dimension(0, 0));
    EXPECT_THROW(Dimension(-1, 4), ArgumentException);
    EXPECT_THROW(Dimension(3, -4), ArgumentException);
}

TEST(WriterExceptionTest, Constructors)
{
    EXPECT_STREQ(WriterException().what(), "");
    EXPECT_STREQ(WriterException("Data too big").what(), "Data too big");
    // The inner exception is kept as an `exception_ptr`, and rethrowing it restores its own type,
    // `std::runtime_error`.
    const WriterException wrapped("outer", std::make_exception_ptr(std::runtime_error("inner")));
    EXPECT_THROW(std::rethrow_exception(wrapped.innerException()), std::runtime_error);
}

TEST(QrCodeWriterTest, NaturalSizeHasTheQuietZone)
{
    QRCodeWriter writer;
    // "1" fits version 1 (21 modules), and with the default quiet zone of 4 on each side the
    // natural matrix is 21 + 8 = 29 pixels square.
    const Common::BitMatrix matrix = writer.encode("1", BarcodeFormat::QR_CODE, 0, 0);
    ASSERT_EQ(matrix.Width(), 29);
    ASSERT_EQ(matrix.Height(), 29);
    // The symbol starts at (4, 4): the top-left finder pattern's corner and its light ring.
    EXPECT_TRUE(matrix.get(4, 4));
    EXPECT_FALSE(matrix.get(3, 4));
    EXPECT_FALSE(matrix.get(4, 3));
    EXPECT_TRUE(matrix.get(24, 24 - 6)); // bottom-right corner of the top-right finder
    EXPECT_FALSE(matrix.get(25, 4));
    const auto box = matrix.getEnclosingRectangle();
    ASSERT_TRUE(box);
    // The rectangle is {left, top, width, height}. Here the last two are the distance from the
    // first to the last dark pixel, 20 for a 21-module symbol; the 100-pixel symbol in the next
    // test gives 99 in the same way.
    EXPECT_EQ(*box, (std::array<int, 4>{4, 4, 20, 20}));
}

TEST(QrCodeWriterTest, ScalesByWholeMultiplesAndCentres)
{
    // 25 modules (version 2), 33 with the quiet zone: 200 x 160 gives 4 pixels per module.
    const std::string text(20, 'a');
    QRCodeWriter writer;
    // 200 / 33 is 6 and 160 / 33 is 4, so the smaller whole multiple, 4, is used. The 25 modules
    // then take 100 pixels, centred at ((200 - 100) / 2, (160 - 100) / 2) = (50, 30). The quiet
    // zone ends up inside that padding.
    const Common::BitMatrix matrix = writer.encode(text, BarcodeFormat::QR_CODE, 200, 160);
    ASSERT_EQ(matrix.Width(), 200);
    ASSERT_EQ(matrix.Height(), 160);
    const auto box = matrix.getEnclosingRectangle();
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (std::array<int, 4>{50, 30, 99, 99}));

    const Common::BitMatrix natural = naturalSymbol(text, ErrorCorrectionLevel::L, 0);
    ASSERT_EQ(natural.Width(), 25);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x) {
            // Each output pixel inside the 100x100 square maps back to module ((x - 50) / 4, (y -
            // 30) / 4) of the bare symbol. Everything outside the square must be light.
            const bool inside = x >= 50 && x < 150 && y >= 30 && y < 130;
            ASSERT_EQ(matrix.get(x, y), inside && natural.get((x - 50) / 4, (y - 30) / 4)) << x << "," << y;
        }
}

TEST(QrCodeWriterTest, Hints)
{
    QRCodeWriter writer;
    struct Case {
        const char* name;
        EncodeHints hints;
        int size;
        const ErrorCorrectionLevel& level;
    };
    // The size is 21 + 2 * margin, and a negative margin is treated as 0. The level is taken only
    // from an `ErrorCorrectionLevel` value; the text "H" and the int 33 fall back to the default
    // level L.
    const Case cases[] = {
        {"no hints", {}, 29, ErrorCorrectionLevel::L},
        {"margin 0", {{EncodeHintType::MARGIN, 0}}, 21, ErrorCorrectionLevel::L},
        {"margin 1", {{EncodeHintType::MARGIN, 1}}, 23, ErrorCorrectionLevel::L},
        {"negative margin counts as 0", {{EncodeHintType::MARGIN, -5}}, 21, ErrorCorrectionLevel::L},
        {"level H", {{EncodeHintType::ERROR_CORRECTION, ErrorCorrectionLevel::H}}, 29, ErrorCorrectionLevel::H},
        {"a level given as text is not ours", {{EncodeHintType::ERROR_CORRECTION, "H"}}, 29, ErrorCorrectionLevel::L},
        {"an Aztec percentage is not ours", {{EncodeHintType::ERROR_CORRECTION, 33}}, 29, ErrorCorrectionLevel::L},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Common::BitMatrix matrix = writer.encode("HELLO", BarcodeFormat::QR_CODE, 0, 0, &c.hints);
        EXPECT_EQ(matrix.Width(), c.size);
        // (size - 21) / 2 recovers the margin for the comparison symbol, for example (29 - 21) / 2
        // = 4.
        EXPECT_EQ(matrix, naturalSymbol("HELLO", c.level, (c.size - 21) / 2));
    }
}

TEST(QrCodeWriterTest, MisuseErrors)
{
    QRCodeWriter writer;
    // Each misuse throws `ArgumentException` with a fixed message. An empty text, a format other
    // than QR_CODE (the empty format prints as 0) and a negative width or height are each refused.
    expectError<ArgumentException>([&] { writer.encode("", BarcodeFormat::QR_CODE, 0, 0); }, "Found empty contents");
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat::AZTEC, 0, 0); },
                                   "Can only encode QR_CODE, but got AZTEC");
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat{}, 0, 0); },
                                   "Can only encode QR_CODE, but got 0");
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat::QR_CODE, -1, 5); },
                                   "Requested dimensions are too small: -1x5");
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat::QR_CODE, 5, -1); },
                                   "Requested dimensions are too small: 5x-1");
}

// Sizes are computed in 64 bits and refused above Common::BitMatrix::MAX_BITS before allocating.
TEST(QrCodeWriterTest, OversizedOutputIsRefused)
{
    QRCodeWriter writer;
    // 100000 x 100000 is 10^10 pixels, which is refused before anything is allocated.
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat::QR_CODE, 100000, 100000); },
                                   "Requested dimensions are too large: 100000x100000");
    const EncodeHints hugeMargin{{EncodeHintType::MARGIN, INT_MAX}};
    // With a margin of INT_MAX, the side is 21 + 2 * INT_MAX = 4294967315. That is only
    // representable in 64 bits, and the message must show it unwrapped.
    const std::string side = std::to_string(21 + 2 * int64_t{INT_MAX});
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, &hugeMargin); },
                                   "Requested dimensions are too large: " + side + "x" + side);
    const EncodeHints bigMargin{{EncodeHintType::MARGIN, 30000}};
    // A margin of 30000 gives a side of 60021. Only the exception type is checked here.
    EXPECT_THROW(writer.encode("x", BarcodeFormat::QR_CODE, 0, 0, &bigMargin), ArgumentException);
    // Right at the limit a matrix is still made: 46340^2 < 2^31.
    EXPECT_EQ(writer.encode("x", BarcodeFormat::QR_CODE, 46340, 1).Width(), 46340);
}

TEST(QrCodeWriterTest, ContentsThatCannotBeEncoded)
{
    QRCodeWriter writer;
    // Version 40-L holds at most 2953 bytes, and the writer's default level is L, so 2954 bytes
    // fail with "Data too big".
    expectError<WriterException>([&] { writer.encode(std::string(2954, 'z'), BarcodeFormat::QR_CODE, 0, 0); },
                                 "Data too big");
    const EncodeHints latin1{{EncodeHintType::CHARACTER_SET, "ISO-8859-1"}};
    // "€" has no ISO-8859-1 byte, so the writer throws `WriterException` instead of writing a
    // substitute.
    EXPECT_THROW(writer.encode("€", BarcodeFormat::QR_CODE, 0, 0, &latin1), WriterException);
}

TEST(MultiFormatWriterTest, FormatsWithoutAWriter)
{
    // The formats that have a writer, in the order `SupportedWriters` reports them. The loop below
    // covers formats that have none.
    EXPECT_EQ(MultiFormatWriter::SupportedWriters(),
              (std::vector<BarcodeFormat>{BarcodeFormat::EAN_8, BarcodeFormat::EAN_13, BarcodeFormat::UPC_A,
                                          BarcodeFormat::QR_CODE, BarcodeFormat::CODE_39, BarcodeFormat::CODE_128,
                                          BarcodeFormat::ITF, BarcodeFormat::PDF_417, BarcodeFormat::CODABAR,
                                          BarcodeFormat::MSI, BarcodeFormat::PLESSEY, BarcodeFormat::DATA_MATRIX,
                                          BarcodeFormat::AZTEC}));
    MultiFormatWriter writer;
    // QR_CODE is routed to the QR writer, which gives its natural size: 29 for version 1 with the
    // quiet zone.
    EXPECT_EQ(writer.encode("x", BarcodeFormat::QR_CODE, 0, 0).Width(), 29);
    expectError<ArgumentException>([&] { writer.encode("x", BarcodeFormat{}, 0, 0); },
                                   "No encoder available for format 0");
    // Each format without a writer throws with its name in the message. The empty format prints as
    // 0.
    for (BarcodeFormat format : {BarcodeFormat::MAXICODE, BarcodeFormat::CODE_93, BarcodeFormat::RSS_14,
                                 BarcodeFormat::RSS_EXPANDED, BarcodeFormat::UPC_E, BarcodeFormat::UPC_EAN_EXTENSION})
        expectError<ArgumentException>([&] { writer.encode("x", format, 0, 0); },
                                       "No encoder available for format " + std::string(toString(format)));
}

TEST(BarcodeWriterTest, DefaultsTo100By100)
{
    BarcodeWriter writer;
    // No format is chosen by default, so `Encode` fails until `setFormat` is called, as the Errors
    // test shows.
    EXPECT_EQ(writer.Format(), BarcodeFormat{});
    writer.setFormat(BarcodeFormat::QR_CODE);
    const Common::BitMatrix matrix = writer.Encode("https://example.com");
    // With no size given, `Encode` produces 100x100, and afterwards the writer's options report
    // those same 100s.
    EXPECT_EQ(matrix.Width(), 100);
    EXPECT_EQ(matrix.Height(), 100);
    EXPECT_EQ(writer.Options()->Width(), 100);
    EXPECT_EQ(writer.Options()->Height(), 100);

    const Rendering::PixelData pixels = writer.Write("https://example.com");
    EXPECT_EQ(pixels.Width(), 100);
    EXPECT_EQ(pixels.Heigth(), 100);
}

TEST(BarcodeWriterTest, OptionsReachTheWriter)
{
    BarcodeWriter writer;
    writer.setFormat(BarcodeFormat::QR_CODE);
    // The writer keeps the shared options object itself, so level H and margin 0 set here give the
    // bare H symbol.
    auto options = std::make_shared<QrCodeEncodingOptions>();
    options->setErrorCorrection(QrCode::ErrorCorrection::H);
    options->setMargin(0);
    writer.setOptions(options);
    EXPECT_EQ(writer.Encode("HELLO"), naturalSymbol("HELLO", ErrorCorrectionLevel::H, 0));

    // The width and height are changed on the shared object after `setOptions` and still reach the
    // next `Encode`.
    options->setWidth(50);
    options->setHeight(50);
    EXPECT_EQ(writer.Encode("HELLO").Width(), 50);
}

TEST(BarcodeWriterTest, Errors)
{
    BarcodeWriter writer;
    expectError<ArgumentException>([&] { writer.Encode("x"); }, "No encoder available for format 0");
    writer.setFormat(BarcodeFormat::MAXICODE);
    expectError<ArgumentException>([&] { writer.Encode("x"); }, "No encoder available for format MAXICODE");

    // Without a renderer Write fails before anything is encoded.
    writer.setRenderer(nullptr);
    expectError<InvalidOperationException>([&] { writer.Write("x"); }, "You have to set a renderer instance.");
    expectError<InvalidOperationException>([&] { writer.Write(Common::BitMatrix(3)); },
                                           "You have to set a renderer instance.");
}

TEST(BarcodeWriterTest, UsesTheGivenEncoder)
{
    struct RecordingWriter : Writer {
        using Writer::encode;
        Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                 const EncodeHints* hints) override
        {
            seen = std::string(contents) + " " + std::string(toString(format)) + " " + std::to_string(width) + "x" +
                   std::to_string(height) + " hints:" + std::to_string(hints ? hints->size() : 0);
            return Common::BitMatrix(2, 1);
        }
        std::string seen;
    };
    BarcodeWriter writer;
    writer.setFormat(BarcodeFormat::EAN_8);
    writer.setEncoder(std::make_unique<RecordingWriter>());
    EXPECT_EQ(writer.Encode("1234").Width(), 2);
    // `BarcodeWriter` passed the contents, the format, its default 100x100 size and a hints map
    // holding two entries, even though no hints were set in this test.
    EXPECT_EQ(static_cast<RecordingWriter&>(*writer.Encoder()).seen, "1234 EAN_8 100x100 hints:2");
}
