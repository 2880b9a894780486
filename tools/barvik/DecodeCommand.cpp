// barvik decode: find barcodes in image files and print them.

#include "Commands.h"
#include "ImageIO.h"
#include "Json.h"
#include "ParsedFields.h"

#include "barvik/core/BarcodeReader.h"
#include "barvik/core/Exceptions.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace Barvik::Cli {
namespace {

struct DecodeArguments {
    BarcodeFormatList formats;
    bool tryHarder = false;
    bool pure = false;
    bool tryInverted = false;
    bool autoRotate = false;
    bool multi = false;
    bool json = false;
    bool parse = false;
    std::optional<std::string> charset;
    std::vector<std::string> files;
};

void printDecodeUsage(std::ostream& out)
{
    out << "usage: barvik decode [--formats F1,F2,...] [--try-harder] [--pure] [--try-inverted]\n"
           "                     [--auto-rotate] [--multi] [--charset NAME] [--json] [--parse] FILE...\n"
           "Reads PNG, JPEG, PGM and PPM files ('-' for standard input) and prints one line per\n"
           "symbol: 'FILE: FORMAT: text', or a JSON object per symbol with --json.\n"
           "--parse adds what the text means (URL, contact, Wi-Fi network, ...): indented lines\n"
           "after each symbol, or a \"parsed\" object in the JSON.\n"
           "Exit status: 0 found, 1 nothing found, 2 usage error or unreadable file.\n";
}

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
        } else if (arg == "--parse") {
            args.parse = true;
        } else if (arg == "--formats" || arg == "--charset") {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string value = argv[++i];
            if (arg == "--charset") {
                args.charset = value;
                continue;
            }
            std::stringstream list(value);
            std::string name;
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
    return args;
}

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

std::string formatNumber(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
    return buffer;
}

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

std::string resultJson(const std::string& file, const Result& result, bool parse)
{
    std::string out = "{\"file\": " + jsonString(file);
    out += ", \"format\": " + jsonString(toString(result.barcodeFormat()));
    out += ", \"text\": " + (result.Text() ? jsonString(*result.Text()) : std::string("null"));
    if (result.RawBytes())
        out += ", \"bytes\": " + jsonString(hex(*result.RawBytes()));
    out += ", \"points\": [";
    const auto& points = result.resultPoints();
    for (size_t i = 0; i < points.size(); ++i) {
        out += i ? ", " : "";
        out += points[i] ? "[" + formatNumber(points[i]->X()) + ", " + formatNumber(points[i]->Y()) + "]" : "null";
    }
    out += "], \"metadata\": " + metadataJson(result);
    const int orientation = result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0);
    out += ", \"orientation\": " + std::to_string(orientation);
    if (parse)
        out += ", \"parsed\": " + parsedJson(result);
    out += "}";
    return out;
}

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

} // namespace

int runDecode(int argc, char** argv)
{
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

    bool anyFound = false;
    bool anyUnreadable = false;
    for (const auto& file : args->files) {
        ImageIO::Image image;
        try {
            image = ImageIO::load(file);
        } catch (const std::exception& e) {
            std::cerr << "barvik decode: " << (file == "-" ? "<stdin>" : file) << ": " << e.what() << "\n";
            anyUnreadable = true;
            continue;
        }
        const auto format = image.channels == 1 ? BitmapFormat::Gray8 : BitmapFormat::RGB24;
        // A fresh reader per file: a reused one tries the last successful symbology first, which
        // would make one file's result depend on the files before it.
        BarcodeReader reader;
        configure(reader, *args);
        std::vector<Result> results;
        try {
            if (args->multi) {
                if (auto found = reader.DecodeMultiple(image.pixels, image.width, image.height, format))
                    results = std::move(*found);
            } else if (auto result = reader.Decode(image.pixels, image.width, image.height, format)) {
                results.push_back(std::move(*result));
            }
        } catch (const std::exception& e) {
            std::cerr << "barvik decode: " << file << ": " << e.what() << "\n";
            anyUnreadable = true;
            continue;
        }
        for (const auto& result : results) {
            anyFound = true;
            if (args->json) {
                std::cout << resultJson(file, result, args->parse) << "\n";
            } else {
                std::cout << file << ": " << toString(result.barcodeFormat()) << ": " << result.ToString() << "\n";
                if (args->parse)
                    std::cout << parsedText(result);
            }
        }
    }
    std::cout.flush();
    if (anyUnreadable)
        return 2;
    return anyFound ? 0 : 1;
}

} // namespace Barvik::Cli
