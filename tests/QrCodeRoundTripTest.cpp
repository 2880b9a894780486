// Encode -> decode round trips: random texts of every kind, every error-correction level and every
// version, read back by the library's own QR decoder, by BarcodeReader from rendered pixels, and
// (where installed) by zbarimg from PNG files.

#include "ImageIO.h"

#include "TestSupport.h"
#include "barvik/common/TextCodec.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/BarcodeReader.h"
#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/QrCodeEncodingOptions.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/decoder/Mode.h"
#include "barvik/qrcode/decoder/Version.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Barvik;
using Barvik::QrCode::Internal::ErrorCorrectionLevel;
using Barvik::QrCode::Internal::Mode;
using Barvik::QrCode::Internal::Version;

namespace {

enum class Kind { Numeric, Alphanumeric, Ascii, Latin1, Utf8, Kanji };

struct KindInfo {
    Kind kind;
    const char* name;
    const char* charset;   // CHARACTER_SET for the writer; nullptr for the default
    int headerBits;        // mode indicator plus ECI designator
    const Mode& mode;
    int (*dataBits)(int units); // units: characters, or bytes in byte mode
};

const std::array<KindInfo, 6> KINDS{{
    {Kind::Numeric, "numeric", nullptr, 4, Mode::NUMERIC,
     [](int n) { return 10 * (n / 3) + (n % 3 == 2 ? 7 : n % 3 == 1 ? 4 : 0); }},
    {Kind::Alphanumeric, "alphanumeric", nullptr, 4, Mode::ALPHANUMERIC, [](int n) { return 11 * (n / 2) + 6 * (n % 2); }},
    {Kind::Ascii, "ASCII", nullptr, 4, Mode::BYTE, [](int n) { return 8 * n; }},
    {Kind::Latin1, "binary-ish Latin-1", nullptr, 4, Mode::BYTE, [](int n) { return 8 * n; }},
    {Kind::Utf8, "UTF-8", "UTF-8", 4 + 12, Mode::BYTE, [](int n) { return 8 * n; }},
    {Kind::Kanji, "Kanji", "Shift_JIS", 4, Mode::KANJI, [](int n) { return 13 * n; }},
}};

const std::array<const ErrorCorrectionLevel*, 4> LEVELS{&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M,
                                                        &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H};

// The most units of `kind` that a symbol of `versionNumber` holds at `level`.
int maxUnits(const KindInfo& kind, int versionNumber, const ErrorCorrectionLevel& level)
{
    const Version& version = Version::getVersionForNumber(versionNumber);
    const int capacityBits = 8 * (version.TotalCodewords() - version.getECBlocksForLevel(level).TotalECCodewords());
    const int available = capacityBits - kind.headerBits - kind.mode.getCharacterCountBits(versionNumber);
    int units = 0;
    while (kind.dataBits(units + 1) <= available)
        ++units;
    return units;
}

// Double-byte Shift_JIS characters of the Kanji ranges that map to Unicode and back.
const std::vector<std::string>& kanjiPool()
{
    static const std::vector<std::string> pool = [] {
        std::vector<std::string> characters;
        for (int lead : {0x88, 0x89, 0x93, 0x9F, 0xE0, 0xE8}) {
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const std::vector<uint8_t> bytes{static_cast<uint8_t>(lead), static_cast<uint8_t>(trail)};
                const auto text = Common::decodeBytes(bytes, "Shift_JIS");
                if (text && text->find("\xEF\xBF\xBD") == std::string::npos && Common::encodeText(*text, "Shift_JIS") == bytes)
                    characters.push_back(*text);
            }
        }
        return characters;
    }();
    return pool;
}

// A random text of exactly `units` units of `kind`. Carriage returns are left out, so that the
// comparison does not depend on how a reader hands back line ends.
std::string makeText(Kind kind, int units, std::mt19937& random)
{
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    static constexpr std::string_view ALPHANUMERIC = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    std::string text;
    switch (kind) {
    case Kind::Numeric:
        for (int i = 0; i < units; ++i)
            text += static_cast<char>('0' + pick(0, 9));
        break;
    case Kind::Alphanumeric:
        text += 'Q'; // not all digits
        for (int i = 1; i < units; ++i)
            text += ALPHANUMERIC[static_cast<size_t>(pick(0, 44))];
        break;
    case Kind::Ascii:
        text += 'a'; // not all alphanumeric
        for (int i = 1; i < units; ++i)
            text += static_cast<char>(pick(0x20, 0x7E));
        break;
    case Kind::Latin1:
        Common::appendUtf8(text, 0xE9);
        for (int i = 1; i < units; ++i) {
            int c = pick(0, 255);
            if (c == '\r')
                c = '\n';
            Common::appendUtf8(text, static_cast<uint32_t>(c));
        }
        break;
    case Kind::Utf8: {
        // Units are bytes: one to four per character, topped up with ASCII.
        static constexpr std::array<std::pair<uint32_t, uint32_t>, 6> RANGES{{
            {0x20, 0x7E}, {0xA0, 0x24F}, {0x370, 0x4FF}, {0x3040, 0x30FF}, {0x4E00, 0x9FFF}, {0x1F300, 0x1F64F},
        }};
        text += 'a';
        while (static_cast<int>(text.size()) < units) {
            const auto& [low, high] = RANGES[static_cast<size_t>(pick(0, RANGES.size() - 1))];
            std::string character;
            Common::appendUtf8(character, static_cast<uint32_t>(pick(static_cast<int>(low), static_cast<int>(high))));
            if (static_cast<int>(text.size() + character.size()) > units)
                character = static_cast<char>(pick('a', 'z'));
            text += character;
        }
        break;
    }
    case Kind::Kanji: {
        const auto& pool = kanjiPool();
        for (int i = 0; i < units; ++i)
            text += pool[static_cast<size_t>(pick(0, static_cast<int>(pool.size()) - 1))];
        break;
    }
    }
    return text;
}

struct RoundTripCase {
    const KindInfo* kind;
    const ErrorCorrectionLevel* level;
    int version;
    std::string text;

    std::string describe() const
    {
        return std::string(kind->name) + " " + level->ToString() + " version " + std::to_string(version) + " (" +
               std::to_string(text.size()) + " bytes)";
    }
};

// Every level in every version, each (level, version) pair with one kind in turn, so that every
// kind meets every level in a spread of versions; and every kind at every level in version 40.
// The text's length needs exactly that version.
const std::vector<RoundTripCase>& allCases()
{
    static const std::vector<RoundTripCase> cases = [] {
        std::mt19937 random(20261214);
        std::vector<RoundTripCase> list;
        for (size_t k = 0; k < KINDS.size(); ++k)
            for (size_t l = 0; l < LEVELS.size(); ++l)
                for (int v = 1; v <= 40; ++v) {
                    if ((static_cast<size_t>(v) + k + l) % KINDS.size() != 0 && v != 40)
                        continue;
                    const KindInfo& kind = KINDS[k];
                    const ErrorCorrectionLevel* level = LEVELS[l];
                    const int fewest = v == 1 ? 1 : maxUnits(kind, v - 1, *level) + 1;
                    const int most = maxUnits(kind, v, *level);
                    const int units = std::uniform_int_distribution<int>(fewest, most)(random);
                    list.push_back({&kind, level, v, makeText(kind.kind, units, random)});
                }
        return list;
    }();
    return cases;
}

QrCode::QrCodeEncodingOptions encodingOptions(const RoundTripCase& c)
{
    QrCode::QrCodeEncodingOptions options;
    options.setErrorCorrection(static_cast<QrCode::ErrorCorrection>(c.level->ordinal()));
    if (c.kind->charset != nullptr)
        options.setCharacterSet(c.kind->charset);
    return options;
}

// Latin-1 bytes without an ECI designator are read as the standard's default character set;
// a reader left to guess may take short random byte strings for Shift_JIS or UTF-8.
DecodeHints decodeHints(const RoundTripCase& c)
{
    if (c.kind->kind == Kind::Latin1)
        return {{DecodeHintType::CHARACTER_SET, std::string("ISO-8859-1")}};
    return {};
}

} // namespace

TEST(QrCodeRoundTripTest, CasesCoverEveryKindLevelAndVersion)
{
    std::set<std::pair<int, int>> levelVersions;
    std::set<std::pair<Kind, int>> kindLevels;
    for (const RoundTripCase& c : allCases()) {
        levelVersions.emplace(c.level->ordinal(), c.version);
        kindLevels.emplace(c.kind->kind, c.level->ordinal());
    }
    EXPECT_EQ(levelVersions.size(), LEVELS.size() * 40);
    EXPECT_EQ(kindLevels.size(), LEVELS.size() * KINDS.size());
    EXPECT_GT(kanjiPool().size(), 500u);
}

TEST(QrCodeRoundTripTest, OwnDecoderReadsEverySymbol)
{
    QrCode::QRCodeWriter writer;
    const QrCode::Internal::Decoder decoder;
    int failures = 0;
    for (const RoundTripCase& c : allCases()) {
        SCOPED_TRACE(c.describe());
        QrCode::QrCodeEncodingOptions options = encodingOptions(c);
        options.setMargin(0);
        Common::BitMatrix modules = writer.encode(c.text, BarcodeFormat::QR_CODE, 0, 0, &options.Hints());
        ASSERT_EQ(modules.Width(), Version::getVersionForNumber(c.version).DimensionForVersion());
        const DecodeHints hints = decodeHints(c);
        const auto result = decoder.decode(modules, DecodeSettings::from(&hints).characterSet);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ECLevel(), c.level->ToString());
        if (result->Text() != c.text) {
            ADD_FAILURE() << "decoded text differs";
            if (++failures > 5)
                return;
        }
    }
}

TEST(QrCodeRoundTripTest, BarcodeReaderReadsRenderedPixels)
{
    int read = 0;
    int tried = 0;
    for (const RoundTripCase& c : allCases()) {
        SCOPED_TRACE(c.describe());
        BarcodeWriter writer;
        writer.setFormat(BarcodeFormat::QR_CODE);
        auto options = std::make_shared<QrCode::QrCodeEncodingOptions>(encodingOptions(c));
        const int side = 3 * (Version::getVersionForNumber(c.version).DimensionForVersion() + 8);
        options->setWidth(side);
        options->setHeight(side);
        writer.setOptions(options);
        const Rendering::PixelData pixels = writer.Write(c.text);
        ASSERT_EQ(pixels.Width(), side);

        BarcodeReader reader;
        reader.setPossibleFormats(BarcodeFormatList{BarcodeFormat::QR_CODE});
        reader.setPureBarcode(true); // a clean, upright render
        if (c.kind->kind == Kind::Latin1)
            reader.setCharacterSet("ISO-8859-1");
        const auto result = reader.Decode(pixels.Pixel(), pixels.Width(), pixels.Heigth(), BitmapFormat::BGRA32);
        ++tried;
        if (result && result->Text() == c.text)
            ++read;
        else
            ADD_FAILURE() << (result ? "decoded text differs" : "not found");
    }
    EXPECT_EQ(read, tried);
}

namespace {

// zbarimg's text for an image, with the line feed it appends removed; nullopt when it found nothing.
std::optional<std::string> zbarimgRead(const std::string& path)
{
    auto [status, output] =
        Barvik::Test::runCommand("zbarimg --raw -q -Sdisable -Sqrcode.enable " + Barvik::Test::shellQuote(path) + " 2>/dev/null");
    if (status != 0 || output.empty())
        return std::nullopt;
    output.pop_back();
    return output;
}

} // namespace

// Interoperability: another decoder reads our symbols. Latin-1 texts are left out because zbar
// guesses the character set of symbols without an ECI designator; the guess is zbar's.
TEST(QrCodeRoundTripTest, ZbarimgReadsRenderedSymbols)
{
    if (!Barvik::Test::commandInstalled("zbarimg"))
        GTEST_SKIP() << "zbarimg is not installed";
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("barvik-zbar-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    int read = 0;
    int tried = 0;
    for (const RoundTripCase& c : allCases()) {
        if (c.kind->kind == Kind::Latin1)
            continue;
        SCOPED_TRACE(c.describe());
        QrCode::QrCodeEncodingOptions options = encodingOptions(c);
        QrCode::QRCodeWriter writer;
        const int side = 4 * (Version::getVersionForNumber(c.version).DimensionForVersion() + 8);
        const Common::BitMatrix matrix = writer.encode(c.text, BarcodeFormat::QR_CODE, side, side, &options.Hints());
        ImageIO::Image image{matrix.Width(), matrix.Height(), 1, {}};
        image.pixels.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
        for (int y = 0; y < matrix.Height(); ++y)
            for (int x = 0; x < matrix.Width(); ++x)
                image.pixels.push_back(matrix.get(x, y) ? 0 : 255);
        const std::string path = (directory / ("symbol-" + std::to_string(tried) + ".png")).string();
        ImageIO::savePng(path, image);
        ++tried;
        const auto text = zbarimgRead(path);
        if (text == c.text)
            ++read;
        else
            ADD_FAILURE() << (text ? "zbarimg read other text" : "zbarimg found nothing");
    }
    std::filesystem::remove_all(directory);
    std::printf("[ zbarimg ] %d of %d symbols read back\n", read, tried);
    EXPECT_EQ(read, tried);
}
