// barvik decode: find barcodes in image files and print them.

#include "Annotate.h"
#include "Commands.h"
#include "ImageIO.h"
#include "InputFiles.h"
#include "Json.h"
#include "ParsedFields.h"
#include "Progress.h"

#include "barvik/core/BarcodeReader.h"
#include "barvik/core/Exceptions.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

namespace Barvik::Cli {
namespace {

// Holds the parsed command line. Without --fast, parseArguments forces tryHarder, tryInverted and
// multi on.
struct DecodeArguments {
    BarcodeFormatList formats;
    bool tryHarder = false;
    bool pure = false;
    bool tryInverted = false;
    bool autoRotate = false;
    bool multi = false;
    bool json = false;
    bool csv = false;
    bool fast = false;
    bool parse = false;
    unsigned jobs = 0; // 0: one per core
    std::optional<std::string> annotateDir;
    std::optional<std::string> charset;
    std::vector<std::string> files;
};

void printDecodeUsage(std::ostream& out)
{
    out << "usage: barvik decode [--fast [--try-harder] [--try-inverted] [--multi]] [--pure]\n"
           "                     [--auto-rotate] [--formats F1,F2,...] [--charset NAME]\n"
           "                     [--json | --csv] [--parse] [-j N] [--annotate DIR] FILE|FOLDER...\n"
           "Reads PNG, JPEG, PGM and PPM files ('-' for standard input; folders are searched\n"
           "recursively for images, recognised by content) and prints one line per symbol:\n"
           "'FILE: FORMAT: text', a JSON object per symbol with --json (\"mode\" says which mode\n"
           "ran), or CSV rows under a header row with --csv.\n"
           "--parse adds what the text means (URL, contact, Wi-Fi network, ...): indented lines\n"
           "after each symbol, or a \"parsed\" object in the JSON.\n"
           "By default every symbol in the image is read, in any orientation, inverted ones too.\n"
           "--fast reads one symbol along the library's quick path; --try-harder, --try-inverted\n"
           "and --multi then add those parts of the thorough search one by one.\n"
           "-j N decodes on N threads (default: one per core); the output is the same as with -j 1.\n"
           "--annotate DIR writes DIR/<file>.png with the outline, format and text of every symbol found.\n"
           "Exit status: 0 found, 1 nothing found, 2 usage error or unreadable file.\n";
}

// Returns nullopt with a message in `error` on the first bad argument. Options and files may be
// mixed in any order. Repeated --formats lists are appended, while a repeated --charset,
// --annotate or -j keeps the last value.
std::optional<DecodeArguments> parseArguments(int argc, char** argv, std::string& error)
{
    DecodeArguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--try-harder") {
            args.tryHarder = true;
        } else if (arg == "--pure") {
            args.pure = true;
        } else if (arg == "--try-inverted") {
            args.tryInverted = true;
        } else if (arg == "--auto-rotate") {
            args.autoRotate = true;
        } else if (arg == "--multi") {
            args.multi = true;
        } else if (arg == "--json") {
            args.json = true;
        } else if (arg == "--csv") {
            args.csv = true;
        } else if (arg == "--fast") {
            args.fast = true;
        } else if (arg == "--parse") {
            args.parse = true;
        } else if (arg == "--formats" || arg == "--charset" || arg == "-j" || arg == "--annotate") {
            // Options that take a value consume the next argument as it is, even when it starts
            // with '-'.
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string value = argv[++i];
            if (arg == "--charset") {
                args.charset = value;
                continue;
            }
            if (arg == "--annotate") {
                args.annotateDir = value;
                continue;
            }
            if (arg == "-j") {
                // At most four digits keeps std::stoi far from overflow. "0" is rejected, and
                // "0008" is accepted as 8.
                if (value.empty() || value.size() > 4 || value.find_first_not_of("0123456789") != std::string::npos ||
                    std::stoi(value) < 1) {
                    error = "-j needs a number of threads, got '" + value + "'";
                    return std::nullopt;
                }
                args.jobs = static_cast<unsigned>(std::stoi(value));
                continue;
            }
            std::stringstream list(value);
            std::string name;
            // Names are split at commas and empty ones are skipped, so "QR_CODE,,EAN_13," yields
            // two formats.
            while (std::getline(list, name, ',')) {
                if (name.empty())
                    continue;
                const auto format = barcodeFormatFromString(name);
                if (!format) {
                    error = "unknown format '" + name + "'";
                    return std::nullopt;
                }
                args.formats.push_back(*format);
            }
        } else if (arg == "--") {
            // After "--" every remaining argument is a file, even one starting with '-'.
            for (++i; i < argc; ++i)
                args.files.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else {
            args.files.push_back(arg);
        }
    }
    if (args.files.empty()) {
        error = "no input files";
        return std::nullopt;
    }
    if (args.json && args.csv) {
        error = "--json and --csv exclude each other";
        return std::nullopt;
    }
    // The thorough mode simply switches on the three flags that --fast leaves optional. --pure and
    // --auto-rotate stay as given in either mode.
    if (!args.fast) {
        args.tryHarder = args.tryInverted = args.multi = true;
    }
    return args;
}

// Gives two lowercase hex digits per byte, high nibble first, with no separators; for example the
// bytes 0x0A, 0xFF become "0aff".
std::string hex(const ByteArray& bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(DIGITS[b >> 4]);
        text.push_back(DIGITS[b & 15]);
    }
    return text;
}

// Uses one decimal place, so 12.34 prints as "12.3".
std::string formatNumber(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

// Builds a JSON array of [x, y] pairs, with null for an absent point, e.g. "[[10.0, 5.5], null]".
// The CSV output reuses it as its points column.
std::string pointList(const Result& result)
{
    std::string out = "[";
    const auto& points = result.resultPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        out += i ? ", " : "";
        out += points[i] ? "[" + formatNumber(points[i]->X()) + ", " + formatNumber(points[i]->Y()) + "]" : "null";
    }
    return out + "]";
}

// Each metadata entry becomes a key named after its type. Ints are written as numbers, strings as
// JSON strings, and byte segments as an array of hex strings. Any other value is written as true.
// Without metadata the result is "{}".
std::string metadataJson(const Result& result)
{
    std::string out = "{";
    bool first = true;
    auto add = [&](std::string_view key, const std::string& value) {
        if (!first)
            out += ", ";
        first = false;
        out += jsonString(key) + ": " + value;
    };
    if (const auto& metadata = result.ResultMetadata()) {
        for (const auto& [type, value] : *metadata) {
            const std::string name(toString(type));
            if (const int* number = std::get_if<int>(&value)) {
                add(name, std::to_string(*number));
            } else if (const std::string* text = std::get_if<std::string>(&value)) {
                add(name, jsonString(*text));
                // The add-on text appears twice: under its own type name and under "addon".
                if (type == ResultMetadataType::UPC_EAN_EXTENSION)
                    add("addon", jsonString(*text));
            } else if (const ByteSegments* segments = std::get_if<ByteSegments>(&value)) {
                std::string list = "[";
                for (size_t i = 0; i < segments->size(); ++i)
                    list += (i ? ", " : "") + jsonString(hex((*segments)[i]));
                add(name, list + "]");
            } else {
                add(name, "true"); // structured records: presence only
            }
        }
    }
    return out + "}";
}

// Builds one JSON object on a single line. "text" is null when the result has none, "bytes" is
// left out when there are no raw bytes, and "orientation" falls back to 0.
std::string resultJson(const std::string& file, const Result& result, bool fast, bool parse)
{
    std::string out = "{\"file\": " + jsonString(file) + ", \"mode\": " + jsonString(fast ? "fast" : "thorough");
    out += ", \"format\": " + jsonString(toString(result.barcodeFormat()));
    out += ", \"text\": " + (result.Text() ? jsonString(*result.Text()) : std::string("null"));
    if (result.RawBytes())
        out += ", \"bytes\": " + jsonString(hex(*result.RawBytes()));
    out += ", \"points\": " + pointList(result);
    out += ", \"metadata\": " + metadataJson(result);
    const int orientation = result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0);
    out += ", \"orientation\": " + std::to_string(orientation);
    if (parse)
        out += ", \"parsed\": " + parsedJson(result);
    out += "}";
    return out;
}

// The character set and the format list are only set when given on the command line; otherwise the
// reader keeps its own defaults.
void configure(BarcodeReader& reader, const DecodeArguments& args)
{
    reader.setTryHarder(args.tryHarder);
    reader.setPureBarcode(args.pure);
    reader.setTryInverted(args.tryInverted);
    reader.setAutoRotate(args.autoRotate);
    if (args.charset)
        reader.setCharacterSet(args.charset);
    if (!args.formats.empty())
        reader.setPossibleFormats(args.formats);
}

// What one file produced: its output lines, its error lines, and what they count.
struct FileOutcome {
    // Collected as strings rather than printed, so that runDecode can print outcomes in argument
    // order from the main thread.
    std::string output;
    std::string errors;
    size_t symbols = 0;
    // Set when loading, decoding or annotating failed. Any such file makes the whole run exit with
    // 2.
    bool unreadable = false;
};

// Runs on worker threads and does not write to the streams. Exceptions from loading and decoding
// end up in the outcome instead of propagating.
FileOutcome decodeFile(const std::string& file, const DecodeArguments& args)
{
    FileOutcome outcome;
    // `name` is used in error messages and the annotation file name, while output lines show the
    // argument as given, e.g. "-".
    const std::string name = file == "-" ? "<stdin>" : file;
    ImageIO::Image image;
    try {
        image = ImageIO::load(file);
    } catch (const std::exception& e) {
        outcome.errors = "barvik decode: " + name + ": " + e.what() + "\n";
        outcome.unreadable = true;
        return outcome;
    }
    // One channel is passed as Gray8; any other channel count is passed as RGB24.
    const auto format = image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24;
    // A fresh reader per file: a reused one tries the last successful symbology first, which
    // would make one file's result depend on the files before it.
    BarcodeReader reader;
    configure(reader, args);
    std::vector<Result> results;
    try {
        // With --multi, an empty return from DecodeMultiple leaves `results` empty, just like a
        // failed single decode.
        if (args.multi) {
            if (auto found = reader.DecodeMultiple(image.pixels, image.width, image.height, format))
                results = std::move(*found);
        } else if (auto result = reader.Decode(image.pixels, image.width, image.height, format)) {
            results.push_back(std::move(*result));
        }
    } catch (const std::exception& e) {
        outcome.errors = "barvik decode: " + name + ": " + e.what() + "\n";
        outcome.unreadable = true;
        return outcome;
    }
    outcome.symbols = results.size();
    for (const auto& result : results) {
        if (args.json)
            outcome.output += resultJson(file, result, args.fast, args.parse) + "\n";
        else if (args.csv)
            outcome.output += csvRow({file, std::string(toString(result.barcodeFormat())), result.Text().value_or(""),
                                      result.RawBytes() ? hex(*result.RawBytes()) : "", pointList(result)});
        else
            outcome.output += file + ": " + std::string(toString(result.barcodeFormat())) + ": " + result.ToString() +
                              "\n" + (args.parse ? parsedText(result) : std::string());
    }
    // The picture is written even when nothing was found. A failure to write it is reported after
    // the file's symbols, which are still printed, and marks the file as unreadable.
    if (args.annotateDir) {
        try {
            writeAnnotation(*args.annotateDir, name, image, results);
        } catch (const std::exception& e) {
            outcome.errors += "barvik decode: --annotate: " + std::string(e.what()) + "\n";
            outcome.unreadable = true;
        }
    }
    return outcome;
}

} // namespace

int runDecode(int argc, char** argv)
{
    // Help is recognised only as the first argument; elsewhere "-h" is an unknown option.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printDecodeUsage(std::cout);
        return 0;
    }
    std::string error;
    const auto args = parseArguments(argc, argv, error);
    if (!args) {
        std::cerr << "barvik decode: " << error << "\n";
        printDecodeUsage(std::cerr);
        return 2;
    }
    std::vector<std::string> files;
    // Inputs that fail to expand are reported there and make the exit status 2, but the other
    // files are still decoded.
    bool anyUnreadable = !expandInputs(args->files, files, std::cerr);
    if (args->annotateDir) {
        std::error_code ignored;
        // Errors are ignored here; if the folder cannot be made, each file's --annotate failure
        // reports it instead.
        std::filesystem::create_directories(*args->annotateDir, ignored);
    }
    // The header row is printed even when no file yields a symbol.
    if (args->csv)
        std::cout << csvRow({"file", "format", "text", "bytes", "points"});

    // Workers take files in turn; the outcomes are printed in argument order as they complete,
    // so the output does not depend on the number of threads.
    const size_t threadCount =
        std::min<size_t>(files.size(), args->jobs ? args->jobs : std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::optional<FileOutcome>> outcomes(files.size());
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands each index to exactly one worker.
        for (size_t i; (i = next++) < files.size();) {
            FileOutcome outcome = decodeFile(files[i], *args);
            const std::lock_guard lock(mutex);
            outcomes[i] = std::move(outcome);
            // Only the main thread waits on `ready`, so notify_one is enough.
            ready.notify_one();
        }
    };
    // Each jthread joins when `workers` goes out of scope. By then the printing loop has taken
    // every outcome, so every worker has left its loop.
    std::vector<std::jthread> workers;
    for (size_t i = 0; i < threadCount; ++i)
        workers.emplace_back(work);

    Progress progress(files.size());
    size_t symbols = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        std::unique_lock lock(mutex);
        // Waits for files strictly in order. A later file that finishes early stays in its slot
        // until every earlier one has been printed.
        ready.wait(lock, [&] { return outcomes[i].has_value(); });
        const FileOutcome outcome = std::move(*outcomes[i]);
        // Emptying the slot frees that file's text early. The lock is released before printing so
        // that workers are not held up by output.
        outcomes[i].reset();
        lock.unlock();
        progress.clear();
        std::cout << outcome.output << std::flush;
        std::cerr << outcome.errors;
        symbols += outcome.symbols;
        anyUnreadable |= outcome.unreadable;
        progress.show(i + 1, symbols);
    }
    progress.clear();
    std::cout.flush();
    // An unreadable input wins over found symbols: the exit status is 2 even if other files
    // decoded.
    if (anyUnreadable)
        return 2;
    return symbols > 0 ? 0 : 1;
}

} // namespace Barvik::Cli
