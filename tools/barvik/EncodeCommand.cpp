// barvik encode: write a text as a barcode image (PNG, PBM, PGM or SVG).

#include "Commands.h"
#include "ImageIO.h"

#include "barvik/common/BitmapFont.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/core/WriterRegistry.h"
#include "barvik/core/Dimension.h"
#include "barvik/datamatrix/encoder/EncoderContext.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"
#include "barvik/pdf417/encoder/Compaction.h"
#include "barvik/rendering/TextBand.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Barvik::Cli {
namespace {

// Raster output without --width/--height draws every module as a square of this many pixels.
constexpr int DEFAULT_MODULE_PIXELS = 4;
// A one-row (linear) symbol has no height of its own: without --height its bars are this many
// modules tall, the human-readable text band included.
constexpr int LINEAR_HEIGHT_MODULES = 40;

// Holds the command-line settings as parsed, before checking whether they suit the format. An
// empty optional or a false flag means the option was not given, so buildOptions can reject only
// options actually passed and can tell an explicit value from an absent one.
struct EncodeArguments {
    std::optional<BarcodeFormat> format;
    // Zero means not given. parseNumber refuses negative values, and encode treats 0 the same as
    // an absent size.
    int width = 0;
    int height = 0;
    std::optional<int> margin;
    std::optional<std::string> ecLevel;
    std::optional<std::string> charset;
    bool disableEci = false;
    bool forceCodesetB = false;
    bool noText = false;
    bool compact = false;
    std::optional<PDF417::Internal::Compaction> compaction;
    std::optional<std::pair<int, int>> columns;
    std::optional<std::pair<int, int>> rows;
    std::optional<Datamatrix::Encoder::SymbolShapeHint> shape;
    std::optional<std::pair<int, int>> minSize;
    std::optional<std::pair<int, int>> maxSize;
    std::optional<int> encodation;
    // "-" means standard output; encode also picks the image type from the ending of this name.
    std::string output = "-";
    // Stays empty until the positional TEXT or "-" is met; parseArguments rejects a second one and
    // requires one.
    std::optional<std::string> text;
};

/// Thrown for bad command lines; the message is printed after the command name.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Prints the synopsis, then for each registered writer the options it accepts. The list comes from
// the same takes() checks that requireApplies uses, so the help and the usage errors agree.
void printEncodeUsage(std::ostream& out)
{
    out << "usage: barvik encode --format FORMAT [--width W] [--height H] [--margin M]\n"
           "                     [--ec L|M|Q|H|0..8] [--charset NAME] [--no-eci] [--force-codeset-b]\n"
           "                     [--no-text] [--compact] [--compaction auto|text|byte|numeric]\n"
           "                     [--columns MIN[-MAX]] [--rows MIN[-MAX]] [--shape square|rectangle|auto]\n"
           "                     [--min-size WxH] [--max-size WxH]\n"
           "                     [--encodation ascii|c40|text|x12|edifact|base256] [-o FILE] TEXT\n"
           "Writes TEXT ('-' reads standard input verbatim) as a barcode. The file name chooses the\n"
           "image type: .svg (vector), .pbm, .pgm, anything else PNG; without -o the PNG goes to\n"
           "standard output. Without --width/--height a module is " << DEFAULT_MODULE_PIXELS << " pixels wide.\n"
           "--margin is the quiet zone in modules (QR Code: 4, Data Matrix: 2). Without --charset, text beyond ASCII\n"
           "is written as ISO-8859-1 when it fits, else as UTF-8, marked with its ECI designator\n"
           "(unless --no-eci). Linear symbols are " << LINEAR_HEIGHT_MODULES << " modules tall and show their text in\n"
           "a line under the bars unless --no-text; --margin counts both quiet zones together\n"
           "(10 modules; EAN-8 14, EAN-13 and UPC-A 18). --force-codeset-b writes Code 128 digits in\n"
           "code set B.\n"
           "--compact, --compaction, --columns and --rows shape PDF417 symbols.\n"
           "--shape, --min-size and --max-size (in modules, borders included) choose the Data Matrix\n"
           "symbol size; --encodation is the Data Matrix encodation the data starts in.\n"
           "An option that does not apply to the format is a usage error.\n"
           "Formats and the options they take:\n";
    for (const WriterRegistration& entry : writerRegistry()) {
        out << "  " << toString(entry.format);
        if (entry.takes(EncodeHintType::ERROR_CORRECTION))
            out << " --ec";
        if (entry.takes(EncodeHintType::CHARACTER_SET))
            out << " --charset";
        if (entry.takes(EncodeHintType::DISABLE_ECI))
            out << " --no-eci";
        if (entry.takes(EncodeHintType::CODE128_FORCE_CODESET_B))
            out << " --force-codeset-b";
        if (entry.takes(EncodeHintType::PURE_BARCODE))
            out << " --no-text";
        if (entry.takes(EncodeHintType::PDF417_COMPACT))
            out << " --compact";
        if (entry.takes(EncodeHintType::PDF417_COMPACTION))
            out << " --compaction";
        if (entry.takes(EncodeHintType::PDF417_DIMENSIONS))
            out << " --columns --rows";
        if (entry.takes(EncodeHintType::DATA_MATRIX_SHAPE))
            out << " --shape";
        if (entry.takes(EncodeHintType::MIN_SIZE))
            out << " --min-size";
        if (entry.takes(EncodeHintType::MAX_SIZE))
            out << " --max-size";
        if (entry.takes(EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION))
            out << " --encodation";
        out << '\n';
    }
    out << "Exit status: 0 written, 2 usage error or contents that cannot be encoded.\n";
}

// Declared ahead because parseSize and parseRange, defined above it, call it.
int parseNumber(const std::string& option, const std::string& value);

// Declared ahead because parseCompaction, defined above it, calls it.
std::string lowerCase(std::string value);

PDF417::Internal::Compaction parseCompaction(std::string value)
{
    // Matching ignores case, and the error message then quotes the lowered spelling.
    value = lowerCase(value);
    using PDF417::Internal::Compaction;
    if (value == "auto")
        return Compaction::AUTO;
    if (value == "text")
        return Compaction::TEXT;
    if (value == "byte")
        return Compaction::BYTE;
    if (value == "numeric")
        return Compaction::NUMERIC;
    throw UsageError("--compaction: '" + value + "' is none of auto, text, byte, numeric");
}

std::string lowerCase(std::string value)
{
    // tolower needs a value representable as unsigned char; casting first keeps bytes above 0x7F
    // from being passed as negative values, which would be undefined behaviour.
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

Datamatrix::Encoder::SymbolShapeHint parseShape(const std::string& value)
{
    using Datamatrix::Encoder::SymbolShapeHint;
    // Lowered only for comparison; the error quotes the value as typed.
    const std::string name = lowerCase(value);
    if (name == "square")
        return SymbolShapeHint::FORCE_SQUARE;
    if (name == "rectangle")
        return SymbolShapeHint::FORCE_RECTANGLE;
    // "auto" maps to FORCE_NONE, leaving the choice between square and rectangular sizes to the
    // encoder.
    if (name == "auto")
        return SymbolShapeHint::FORCE_NONE;
    throw UsageError("--shape: '" + value + "' is none of square, rectangle, auto");
}

int parseEncodation(const std::string& value)
{
    // Names are in lower case and compared with the lowered value; a value that matches no name is
    // a usage error.
    static constexpr std::array<std::pair<std::string_view, Datamatrix::Encoder::Encodation>, 6> NAMES{{
        {"ascii", Datamatrix::Encoder::ASCII},
        {"c40", Datamatrix::Encoder::C40},
        {"text", Datamatrix::Encoder::TEXT},
        {"x12", Datamatrix::Encoder::X12},
        {"edifact", Datamatrix::Encoder::EDIFACT},
        {"base256", Datamatrix::Encoder::BASE256},
    }};
    const std::string name = lowerCase(value);
    for (const auto& [known, encodation] : NAMES)
        if (name == known)
            return encodation;
    throw UsageError("--encodation: '" + value + "' is none of ascii, c40, text, x12, edifact, base256");
}

// "WxH" in modules.
std::pair<int, int> parseSize(const std::string& option, const std::string& value)
{
    // Lowering lets both "x" and "X" separate the sides, and the parts are cut from the original
    // value, which differs only in case. For example, "12X36" gives times = 2, then "12" and "36";
    // "12x" leaves an empty height, which parseNumber rejects.
    const size_t times = lowerCase(value).find('x');
    if (times == std::string::npos)
        throw UsageError(option + " needs WIDTHxHEIGHT, got '" + value + "'");
    return {parseNumber(option, value.substr(0, times)), parseNumber(option, value.substr(times + 1))};
}

// "N" or "MIN-MAX".
std::pair<int, int> parseRange(const std::string& option, const std::string& value)
{
    // The search starts at index 1 so that a leading '-' is not taken as the separator. "-3" stays
    // one number, which parseNumber rejects as negative, while "2-5" gives {2, 5}. A single "N"
    // yields {N, N}, fixing both ends.
    const size_t dash = value.find('-', 1);
    if (dash == std::string::npos) {
        const int number = parseNumber(option, value);
        return {number, number};
    }
    return {parseNumber(option, value.substr(0, dash)), parseNumber(option, value.substr(dash + 1))};
}

int parseNumber(const std::string& option, const std::string& value)
{
    size_t used = 0;
    int number = 0;
    try {
        // stoi throws when there are no digits or the value overflows int; both cases are folded
        // into used = 0 so they give the same usage error.
        number = std::stoi(value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used != value.size() rejects trailing text; for example, "12px" parses 12 with used = 2 of 4
    // characters.
    if (used == 0 || used != value.size() || number < 0)
        throw UsageError(option + " needs a non-negative number, got '" + value + "'");
    return number;
}

std::string readStandardInput()
{
    // istreambuf_iterator copies raw bytes without skipping whitespace, so a trailing newline
    // stays part of the text to encode.
    std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    if (std::cin.bad())
        throw UsageError("cannot read standard input");
    return text;
}

// Returns nullopt when --help was asked for.
std::optional<EncodeArguments> parseArguments(int argc, char** argv)
{
    EncodeArguments args;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Fetches the option's argument and advances i past it, so the loop's ++i resumes after
        // the value. An option that comes last on the line is a usage error.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        // A positional argument is TEXT: anything after "--", a lone "-", an empty string, or a
        // word not starting with '-'. For example, in "-o a.png -- --x" the text is "--x".
        if (optionsEnded || arg == "-" || arg.empty() || arg[0] != '-') {
            if (args.text)
                throw UsageError("only one TEXT may be given (quote it if it has spaces)");
            // Only a bare "-" before "--" reads standard input; after "--" a "-" is the literal
            // one-character text.
            args.text = arg == "-" && !optionsEnded ? readStandardInput() : arg;
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Returns as soon as help is seen; arguments before it have already been checked and
            // may have thrown, and those after it are ignored.
            return std::nullopt;
        } else if (arg == "--format") {
            const std::string name = value();
            // An unknown name leaves args.format empty and is reported with the name as typed.
            args.format = barcodeFormatFromString(name);
            if (!args.format)
                throw UsageError("unknown format '" + name + "'");
        } else if (arg == "--width") {
            args.width = parseNumber(arg, value());
        } else if (arg == "--height") {
            args.height = parseNumber(arg, value());
        } else if (arg == "--margin") {
            args.margin = parseNumber(arg, value());
        } else if (arg == "--ec") {
            // Kept as a string because its meaning depends on the format; buildOptions parses it
            // with that writer's parseErrorCorrection.
            args.ecLevel = value();
        } else if (arg == "--charset") {
            args.charset = value();
        } else if (arg == "--no-eci") {
            args.disableEci = true;
        } else if (arg == "--force-codeset-b") {
            args.forceCodesetB = true;
        } else if (arg == "--no-text") {
            args.noText = true;
        } else if (arg == "--compact") {
            args.compact = true;
        } else if (arg == "--compaction") {
            args.compaction = parseCompaction(value());
        } else if (arg == "--columns") {
            args.columns = parseRange(arg, value());
        } else if (arg == "--rows") {
            args.rows = parseRange(arg, value());
        } else if (arg == "--shape") {
            args.shape = parseShape(value());
        } else if (arg == "--min-size") {
            args.minSize = parseSize(arg, value());
        } else if (arg == "--max-size") {
            args.maxSize = parseSize(arg, value());
        } else if (arg == "--encodation") {
            args.encodation = parseEncodation(value());
        } else if (arg == "-o" || arg == "--output") {
            // A later -o replaces an earlier one, as with every repeated value option here.
            args.output = value();
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop, so --format and TEXT may come in any order.
    if (!args.format)
        throw UsageError("--format is required");
    if (!args.text)
        throw UsageError("TEXT is missing");
    return args;
}

// Ordered from narrowest to widest; textRange returns the narrowest one that holds the whole text.
enum class TextRange { Ascii, Latin1, Wider };

// The smallest of ASCII, ISO-8859-1 and beyond that holds every character. Invalid UTF-8 counts
// as Latin-1 so that the library reports it.
TextRange textRange(std::string_view utf8)
{
    // Starts at the narrowest range and only widens. Wider returns at once, since nothing can
    // raise it further.
    TextRange range = TextRange::Ascii;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
            continue;
        // U+0080..U+00FF are the two-byte sequences led by 0xC2 or 0xC3.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            // Skips the second byte so it is not taken as a stray continuation byte. "£5" (C2 A3
            // 35) yields Latin1, while "€" (E2 82 AC) reaches the final return and yields Wider.
            ++i;
            range = TextRange::Latin1;
            continue;
        }
        if ((byte & 0xC0) == 0x80) // a stray continuation byte
            return TextRange::Latin1;
        // Every other byte of 0x80 or above that is not a continuation byte gives Wider: 0xC0,
        // 0xC1, 0xC4 and up, and 0xC2 or 0xC3 as the last byte.
        return TextRange::Wider;
    }
    return range;
}

// A setting the format's writer does not read is a usage error rather than silently ignored.
void requireApplies(const WriterRegistration& entry, EncodeHintType hint, std::string_view option)
{
    // The message names the option as the user spelled it and the format by its toString name.
    if (!entry.takes(hint))
        throw UsageError(std::string(option) + " does not apply to " + std::string(toString(entry.format)));
}

// Builds one pass's writer options: the size, the margin, then each given option after checking
// that the format's writer takes it, and last the character set. encode calls it up to three times
// with different sizes; it reads args only, so every call carries the same settings apart from
// width and height.
std::shared_ptr<IEncodingOptions> buildOptions(const EncodeArguments& args, int width, int height)
{
    // A format without a writer gets plain options; encoding then reports it.
    static constexpr WriterRegistration NO_WRITER{};
    const WriterRegistration* found = findWriter(*args.format);
    // NO_WRITER is value-initialised and static, so the reference stays valid after the function
    // returns.
    const WriterRegistration& entry = found ? *found : NO_WRITER;
    std::shared_ptr<IEncodingOptions> options =
        found ? entry.makeOptions() : std::make_shared<EncodingOptions>();
    EncodeHints& hints = options->Hints();
    options->setWidth(width);
    options->setHeight(height);
    // An explicit --margin, including 0, wins over the registration's toolMargin; with neither,
    // setMargin is not called.
    if (args.margin)
        options->setMargin(*args.margin);
    else if (entry.toolMargin)
        options->setMargin(*entry.toolMargin);
    if (args.ecLevel) {
        requireApplies(entry, EncodeHintType::ERROR_CORRECTION, "--ec");
        // A registration without parseErrorCorrection rejects every --ec value, in the same way as
        // an unknown level.
        std::optional<EncodeHintValue> level = entry.parseErrorCorrection ? entry.parseErrorCorrection(*args.ecLevel)
                                                                          : std::nullopt;
        if (!level)
            throw UsageError("--ec: '" + *args.ecLevel + "' is not an error-correction level of " +
                             std::string(toString(entry.format)));
        hints[EncodeHintType::ERROR_CORRECTION] = std::move(*level);
    }
    // --charset and --no-eci are only checked here. Their hints are written after the
    // character-set choice below, which is skipped for formats that do not take CHARACTER_SET.
    if (args.charset)
        requireApplies(entry, EncodeHintType::CHARACTER_SET, "--charset");
    if (args.disableEci)
        requireApplies(entry, EncodeHintType::DISABLE_ECI, "--no-eci");
    if (args.forceCodesetB) {
        requireApplies(entry, EncodeHintType::CODE128_FORCE_CODESET_B, "--force-codeset-b");
        hints[EncodeHintType::CODE128_FORCE_CODESET_B] = true;
    }
    if (args.noText) {
        requireApplies(entry, EncodeHintType::PURE_BARCODE, "--no-text");
        // --no-text goes through setPureBarcode rather than a hint entry, though it is checked
        // against PURE_BARCODE.
        options->setPureBarcode(true);
    }
    if (args.compact) {
        requireApplies(entry, EncodeHintType::PDF417_COMPACT, "--compact");
        hints[EncodeHintType::PDF417_COMPACT] = true;
    }
    if (args.compaction) {
        requireApplies(entry, EncodeHintType::PDF417_COMPACTION, "--compaction");
        hints[EncodeHintType::PDF417_COMPACTION] = *args.compaction;
    }
    if (args.columns || args.rows) {
        // When both are given, the message names --columns, since either one triggers the check.
        requireApplies(entry, EncodeHintType::PDF417_DIMENSIONS, args.columns ? "--columns" : "--rows");
        // Defaults fill in the side not given; for example, --rows 10 alone gives columns 1..30
        // and rows 10..10.
        const auto columns = args.columns.value_or(std::pair{1, 30});
        const auto rows = args.rows.value_or(std::pair{3, 90});
        hints[EncodeHintType::PDF417_DIMENSIONS] =
            PDF417::Internal::Dimensions(columns.first, columns.second, rows.first, rows.second);
    }
    if (args.shape) {
        requireApplies(entry, EncodeHintType::DATA_MATRIX_SHAPE, "--shape");
        hints[EncodeHintType::DATA_MATRIX_SHAPE] = *args.shape;
    }
    if (args.minSize) {
        requireApplies(entry, EncodeHintType::MIN_SIZE, "--min-size");
        hints[EncodeHintType::MIN_SIZE] = Dimension(args.minSize->first, args.minSize->second);
    }
    if (args.maxSize) {
        requireApplies(entry, EncodeHintType::MAX_SIZE, "--max-size");
        hints[EncodeHintType::MAX_SIZE] = Dimension(args.maxSize->first, args.maxSize->second);
    }
    if (args.encodation) {
        requireApplies(entry, EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, "--encodation");
        hints[EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION] = *args.encodation;
    }
    // Formats without a character-set setting return here with no charset or ECI hint.
    if (!entry.takes(EncodeHintType::CHARACTER_SET))
        return options;
    // Without a designator readers guess the character set, and short Latin-1 texts such as "£5"
    // come back as Shift_JIS; so any text beyond ASCII is announced. "ISO8859_1" is the spelling
    // of ISO-8859-1 that the encoder announces (ECI 3); the default spelling writes no designator.
    if (args.charset)
        hints[EncodeHintType::CHARACTER_SET] = *args.charset;
    else if (const TextRange range = textRange(*args.text); range == TextRange::Wider)
        hints[EncodeHintType::CHARACTER_SET] = "UTF-8";
    else if (range == TextRange::Latin1)
        hints[EncodeHintType::CHARACTER_SET] = "ISO8859_1";
    // Written only for formats that take CHARACTER_SET. For pure ASCII text without --charset, no
    // charset hint is set at all.
    if (args.disableEci)
        hints[EncodeHintType::DISABLE_ECI] = true;
    return options;
}

// Lowers only the text, so suffix must be given in lower case; "OUT.SVG" matches ".svg".
bool endsWith(const std::string& text, std::string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

// Escapes the characters that matter in element content and writes each code point back as UTF-8,
// since the band's text is UTF-32. It is used only between <text> tags, not inside attributes.
void appendXmlEscaped(std::ostringstream& out, std::u32string_view text)
{
    for (const char32_t c : text) {
        switch (c) {
        case U'&': out << "&amp;"; break;
        case U'<': out << "&lt;"; break;
        case U'>': out << "&gt;"; break;
        default: {
            std::string utf8;
            Common::appendUtf8(utf8, static_cast<uint32_t>(c));
            out << utf8;
        }
        }
    }
}

// One path of unit squares in module coordinates; horizontal runs are merged into one rectangle.
// The human-readable line, when there is one, takes the bottom rows as <text> elements in a
// monospace font whose advance (0.6 em) matches the raster font's.
std::string toSvg(const Common::BitMatrix& modules, int width, int height, const Rendering::TextBand& line)
{
    // Rows below the bars belong to the text band. min keeps barRows at 0 or above when the band
    // is taller than the matrix.
    const int barRows = modules.Height() - std::min(line.height, modules.Height());
    std::ostringstream svg;
    // viewBox is in modules while width and height are in pixels, so the viewer scales modules to
    // the requested size. crispEdges keeps adjacent squares from showing anti-aliased seams.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << width << "\" height=\"" << height
        << "\" viewBox=\"0 0 " << modules.Width() << ' ' << modules.Height() << "\" shape-rendering=\"crispEdges\">\n"
        << "<rect width=\"" << modules.Width() << "\" height=\"" << modules.Height() << "\" fill=\"#FFFFFF\"/>\n"
        << "<path fill=\"#000000\" stroke=\"none\" d=\"";
    for (int y = 0; y < barRows; ++y) {
        // x advances inside the body, not in the loop header, because a run of black modules
        // consumes several columns at once.
        for (int x = 0; x < modules.Width();) {
            if (!modules.get(x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < modules.Width() && modules.get(x, y))
                ++x;
            // Emits one rectangle per run; black modules at x = 2..4 in row 0 give "M2,0h3v1h-3z".
            svg << 'M' << start << ',' << y << 'h' << (x - start) << "v1h-" << (x - start) << 'z';
        }
    }
    namespace Font = Common::BitmapFont;
    const int dot = line.glyphScale;
    // Long bars reach halfway down the digits, as in the raster image.
    const int longBarRows = dot + Font::CAP_HEIGHT * dot / 2;
    // Each long bar, a column span from first to last, continues below barRows into the text band
    // for longBarRows rows, in the same path as the bars.
    for (const auto& [first, last] : line.longBars)
        svg << 'M' << first << ',' << barRows << 'h' << (last - first) << 'v' << longBarRows << 'h' << (first - last) << 'z';
    svg << "\"/>\n";
    // The baseline sits below the bars by one dot plus the font's cap height, both scaled by dot.
    const int baseline = barRows + dot + Font::CAP_HEIGHT * dot;
    for (const Rendering::TextBandPart& part : line.parts) {
        // centre2 is twice the centre, so an odd width stays exact; left 3 with a text width of 7
        // gives centre2 = 13, written as x="6.5".
        const int centre2 = 2 * part.left + Font::textWidth(static_cast<int>(part.text.size()), dot);
        // The font size is the advance divided by 0.6, since a monospace advance is 0.6 em; an
        // advance of 6 units gives font-size 10.
        svg << "<text x=\"" << centre2 / 2 << (centre2 % 2 ? ".5" : "") << "\" y=\"" << baseline
            << "\" font-family=\"monospace\" font-size=\"" << Font::ADVANCE * dot * 10 / 6
            << "\" text-anchor=\"middle\" fill=\"#000000\">";
        appendXmlEscaped(svg, part.text);
        svg << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

// Converts the writer's four-byte pixels to one grey channel, the form the PBM, PGM and PNG
// writers take here.
ImageIO::Image toGrey(const Rendering::PixelData& pixels)
{
    ImageIO::Image image;
    image.width = pixels.Width();
    image.height = pixels.Heigth();
    image.channels = 1;
    // Multiplies in size_t so that width times height cannot overflow int.
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    const auto& bgra = pixels.Pixel();
    for (size_t i = 0; i < image.pixels.size(); ++i) // ITU-R BT.601 luma of B, G, R
        image.pixels[i] = static_cast<uint8_t>((114 * bgra[4 * i] + 587 * bgra[4 * i + 1] + 299 * bgra[4 * i + 2]) / 1000);
    return image;
}

// Writes to an open file, then flushes and closes it; any failure throws.
template <typename WriteFunction>
void writeAndClose(FILE* file, const std::string& name, WriteFunction write)
{
    // If the write throws, the file is closed without checking, so the write's own error is the
    // one reported, and the exception is rethrown. On success, closeChecked turns a failed flush
    // or close into an exception.
    try {
        write(file);
    } catch (...) {
        std::fclose(file);
        throw;
    }
    ImageIO::closeChecked(file, name);
}

// Devices, FIFOs and the process's own descriptors (/dev/stdout, /proc/self/fd/N) are written in
// place: renaming a file over them would replace the device node or lose the output.
bool writesInPlace(const std::filesystem::path& target)
{
    struct stat info {};
    // A path that cannot be stat'ed, such as one that does not exist yet, takes the temporary-file
    // route.
    if (::stat(target.c_str(), &info) != 0)
        return false;
    // Devices, FIFOs and other non-regular targets are opened and written directly.
    if (!S_ISREG(info.st_mode))
        return true;
    std::error_code error;
    // weakly_canonical follows symlinks, so a name that resolves into /proc/self/fd is caught.
    // Errors are ignored and leave a string that matches no prefix.
    const std::string resolved = std::filesystem::weakly_canonical(target, error).string();
    const std::string given = std::filesystem::absolute(target, error).string();
    // /dev/stdout redirected to a regular file stats as S_ISREG, so the prefixes keep such names
    // in place. given catches the /dev/ spelling, and resolved catches links into /dev or /proc.
    return given.starts_with("/dev/") || resolved.starts_with("/proc/") || resolved.starts_with("/dev/");
}

// Writes a regular file through a temporary file beside it (created exclusively, under a name no
// one can plant anything at) and renames it into place, so that a failure never leaves a partial
// image under the requested name. Standard output and non-regular targets are written directly.
template <typename WriteFunction>
void writeOutput(const std::string& output, WriteFunction write)
{
    // Standard output is not closed here, so success is checked by flushing it and testing its
    // error flag.
    if (output == "-") {
        write(stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            throw ImageIO::ImageError(std::string("write error on standard output: ") + std::strerror(errno));
        return;
    }
    const std::filesystem::path target(output);
    if (writesInPlace(target)) {
        // Opened without O_CREAT, since stat found the target. O_NOCTTY keeps a terminal device
        // from becoming the controlling terminal.
        const int fd = ::open(output.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!file) {
            // errno is saved before close, which may overwrite it.
            const int saved = errno;
            if (fd >= 0)
                ::close(fd);
            throw ImageIO::ImageError("cannot open " + output + ": " + std::strerror(saved));
        }
        writeAndClose(file, output, write);
        return;
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // The temporary is created beside the target so the rename stays within one file system;
    // "out/a.png" gives "out/.a.png.XXXXXX".
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    // mkstemp replaces the X's in place and creates the file exclusively with mode 0600.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        throw ImageIO::ImageError("cannot create " + output + ": " + std::strerror(errno));
    // pattern now holds the chosen name. umask is read by setting and restoring it, and the mode
    // becomes 0666 without the masked bits: mask 022 gives 0644.
    const std::string temporary = pattern;
    // mkstemp makes the file private; give it the permissions a newly created file would have.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // From here on the temporary exists, so every failure path removes it before rethrowing.
    try {
        FILE* file = ::fdopen(fd, "wb");
        if (!file) {
            ::close(fd);
            throw ImageIO::ImageError("cannot create " + output + ": " + std::strerror(errno));
        }
        writeAndClose(file, output, write);
        // rename replaces an existing target in one step, so readers see either the old file or
        // the whole new image.
        std::filesystem::rename(temporary, target);
    } catch (const std::filesystem::filesystem_error& e) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw ImageIO::ImageError("cannot write " + output + ": " + e.code().message());
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
    }
}

// Encodes once at natural size to learn the symbol's shape, and again with a height for a linear
// symbol. It then renders SVG from the module matrix, or a raster through writer.Write at the
// final size. It returns 0, and every failure throws to runEncode.
int encode(const EncodeArguments& args)
{
    // The image type comes from the name's ending, ignoring case; "-" matches none and gives PNG.
    const bool svg = endsWith(args.output, ".svg");
    const bool pbm = endsWith(args.output, ".pbm");
    const bool pgm = endsWith(args.output, ".pgm");
    // Checked before encoding, so no binary image is sent to a terminal.
    if (args.output == "-" && ::isatty(STDOUT_FILENO))
        throw UsageError("refusing to write an image to a terminal; use -o FILE");

    BarcodeWriter writer;
    writer.setFormat(*args.format);
    // The natural size first: one pixel per module, quiet zone included.
    writer.setOptions(buildOptions(args, 0, 0));
    Common::BitMatrix modules = writer.Encode(*args.text);
    // A one-row matrix from the size-0 pass marks a linear symbol.
    const bool linear = modules.Height() == 1;
    if (linear) {
        // Bars as tall as a linear symbol's default height, in modules.
        writer.setOptions(buildOptions(args, 0, LINEAR_HEIGHT_MODULES));
        modules = writer.Encode(*args.text);
    }
    // The defaults scale the final matrix, which for a linear symbol is the re-encoded one.
    const int defaultWidth = modules.Width() * DEFAULT_MODULE_PIXELS;
    const int defaultHeight = modules.Height() * DEFAULT_MODULE_PIXELS;
    // One side alone sizes both, as for a square symbol; a linear symbol keeps its default height.
    const int width = args.width > 0 ? args.width : args.height > 0 && !linear ? args.height : defaultWidth;
    const int height = args.height > 0 ? args.height : args.width > 0 && !linear ? args.width : defaultHeight;

    if (svg) {
        // The text band is drawn only for linear symbols whose format carries human-readable text,
        // unless --no-text is given; otherwise an empty band leaves every row to the bars.
        const bool withText = linear && !args.noText && Rendering::carriesText(*args.format);
        const Rendering::TextBand line =
            withText ? Rendering::layoutTextBand(modules, 1, *args.format, *args.text) : Rendering::TextBand{};
        const std::string text =
            toSvg(modules, std::max(width, modules.Width()), std::max(height, modules.Height()), line);
        writeOutput(args.output, [&](FILE* file) {
            if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
                throw ImageIO::ImageError("write error on " + args.output + ": " + std::strerror(errno));
        });
        return 0;
    }
    // The raster path encodes again with the final pixel size, so the writer itself scales the
    // modules.
    writer.setOptions(buildOptions(args, width, height));
    const ImageIO::Image image = toGrey(writer.Write(*args.text));
    writeOutput(args.output, [&](FILE* file) {
        if (pbm)
            ImageIO::writePbm(file, image);
        else if (pgm)
            ImageIO::writePgm(file, image);
        else
            ImageIO::writePng(file, image);
    });
    return 0;
}

} // namespace

// Returns 0 after writing or printing help, and 2 for every failure. Only usage errors reprint the
// usage, on standard error.
int runEncode(int argc, char** argv)
{
    try {
        const std::optional<EncodeArguments> args = parseArguments(argc, argv);
        // --help prints the usage to standard output and succeeds.
        if (!args) {
            printEncodeUsage(std::cout);
            return 0;
        }
        return encode(*args);
    } catch (const UsageError& e) {
        std::cerr << "barvik encode: " << e.what() << '\n';
        printEncodeUsage(std::cerr);
        return 2;
    } catch (const WriterException& e) {
        std::cerr << "barvik encode: cannot encode: " << e.what() << '\n';
        return 2;
    } catch (const ArgumentException& e) {
        std::cerr << "barvik encode: " << e.what() << '\n';
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "barvik encode: " << e.what() << '\n';
        return 2;
    }
}

} // namespace Barvik::Cli
