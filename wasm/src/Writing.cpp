/*
 * Turns a text and a JavaScript options object into a rendered barcode. writeBarcode looks up the
 * writer registration for the format. buildOptions checks every other option key against
 * OPTION_NAMES and against that registration, then stores it as an encode hint. The writer then
 * yields both pixels and a module matrix, returned as an RGBA Uint8ClampedArray and as SVG.
 * writableFormats reports from the same table which option names each registered format accepts,
 * and misuse is thrown as UsageError inside guarded.
 */
#include "Writing.h"

#include "Errors.h"
#include "Options.h"
#include "Svg.h"

#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/Dimension.h"
#include "barvik/core/WriterRegistry.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"
#include "barvik/pdf417/encoder/Compaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

using emscripten::val;

namespace Barvik::Wasm {
namespace {

// JavaScript names of the writer settings; `hint` is the key a writer must read for the name to
// apply to its format. margin applies to every format.
struct OptionName {
    std::string_view name;
    EncodeHintType hint;
};

// The order here is the order writableFormats lists names in. columns and rows share one hint, so
// both are accepted or both rejected for a format.
constexpr std::array OPTION_NAMES{
    OptionName{"margin", EncodeHintType::MARGIN},
    OptionName{"ecLevel", EncodeHintType::ERROR_CORRECTION},
    OptionName{"characterSet", EncodeHintType::CHARACTER_SET},
    OptionName{"disableEci", EncodeHintType::DISABLE_ECI},
    OptionName{"pureBarcode", EncodeHintType::PURE_BARCODE},
    OptionName{"forceCodesetB", EncodeHintType::CODE128_FORCE_CODESET_B},
    OptionName{"compact", EncodeHintType::PDF417_COMPACT},
    OptionName{"compaction", EncodeHintType::PDF417_COMPACTION},
    OptionName{"columns", EncodeHintType::PDF417_DIMENSIONS},
    OptionName{"rows", EncodeHintType::PDF417_DIMENSIONS},
    OptionName{"shape", EncodeHintType::DATA_MATRIX_SHAPE},
    OptionName{"minSize", EncodeHintType::MIN_SIZE},
    OptionName{"maxSize", EncodeHintType::MAX_SIZE},
    OptionName{"defaultEncodation", EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION},
    OptionName{"layers", EncodeHintType::AZTEC_LAYERS},
};

// Options that every call takes besides the format's settings.
constexpr std::array GENERAL_OPTIONS{std::string_view("format"), std::string_view("width"),
                                     std::string_view("height")};

// Matches case-insensitively and returns the index of the match. Callers cast that index to an
// enum, so each names array must follow its enum's order. For example, with names {"a", "b"}, "B"
// gives 1, and an unmatched or absent value throws with the known names listed.
template <size_t N>
int choice(const val& options, const char* name, const std::array<std::string_view, N>& names)
{
    std::string given = stringOption(options, name).value_or("");
    for (char& c : given)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < N; ++i)
        if (given == names[i])
            return static_cast<int>(i);
    std::string known;
    for (const auto choiceName : names)
        known += (known.empty() ? "" : ", ") + std::string(choiceName);
    throw UsageError(std::string(name) + ": '" + given + "' is none of " + known);
}

// [min, max] or a single number for both.
std::pair<int, int> range(const val& options, const char* name, std::pair<int, int> fallback)
{
    const auto value = property(options, name);
    if (!value)
        return fallback;
    // A single number n becomes {n, n}, e.g. columns: 5 gives {5, 5}.
    if (value->isNumber()) {
        const int number = intOption(options, name, 0);
        return {number, number};
    }
    // Otherwise the value is read as an array; its elements 0 and 1 are copied into an object so
    // intOption can read them with the fallback halves as defaults.
    val pair = val::object();
    pair.set("min", (*value)[0]);
    pair.set("max", (*value)[1]);
    return {intOption(pair, "min", fallback.first), intOption(pair, "max", fallback.second)};
}

// Absent gives 0 x 0, and a single number n gives n x n.
Dimension size(const val& options, const char* name)
{
    const auto [width, height] = range(options, name, {0, 0});
    return Dimension(width, height);
}

std::shared_ptr<IEncodingOptions> buildOptions(const WriterRegistration& entry, const val& options, int width,
                                               int height)
{
    // The registration supplies the options type. The writer's tool margin is set before the loop,
    // so an explicit margin key set later overrides it.
    std::shared_ptr<IEncodingOptions> encodingOptions = entry.makeOptions();
    encodingOptions->setWidth(width);
    encodingOptions->setHeight(height);
    // Without a margin the writer's default applies, except where that leaves no quiet zone.
    if (entry.toolMargin)
        encodingOptions->setMargin(*entry.toolMargin);
    EncodeHints& hints = encodingOptions->Hints();
    // Every own key is visited. General keys, and keys for which property finds nothing, are
    // skipped before the unknown-name and does-not-apply checks, so they never raise an error.
    const val keys = val::global("Object").call<val>("keys", options);
    const int keyCount = keys["length"].as<int>();
    for (int i = 0; i < keyCount; ++i) {
        const std::string key = keys[i].as<std::string>();
        if (std::find(GENERAL_OPTIONS.begin(), GENERAL_OPTIONS.end(), key) != GENERAL_OPTIONS.end() ||
            !property(options, key.c_str()))
            continue;
        const auto known = std::find_if(OPTION_NAMES.begin(), OPTION_NAMES.end(),
                                        [&](const OptionName& option) { return option.name == key; });
        if (known == OPTION_NAMES.end())
            throw UsageError("unknown option '" + key + "'");
        // A known name is still rejected when this format's writer does not read its hint, e.g.
        // layers for a format other than the one whose writer takes AZTEC_LAYERS.
        if (!entry.takes(known->hint))
            throw UsageError(key + " does not apply to " + std::string(toString(entry.format)));
        const char* name = key.c_str();
        switch (known->hint) {
        case EncodeHintType::MARGIN: encodingOptions->setMargin(intOption(options, name, 0)); break;
        case EncodeHintType::ERROR_CORRECTION: {
            const auto value = property(options, name);
            // A numeric level is turned into decimal text, e.g. 3 becomes "3". That way
            // parseErrorCorrection always gets a string, and it alone decides what is valid for
            // the format.
            const std::string text = value->isNumber() ? std::to_string(intOption(options, name, 0))
                                                       : stringOption(options, name).value_or("");
            std::optional<EncodeHintValue> level = entry.parseErrorCorrection(text);
            if (!level)
                throw UsageError("ecLevel: '" + text + "' is not an error-correction level of " +
                                 std::string(toString(entry.format)));
            hints[known->hint] = std::move(*level);
            break;
        }
        case EncodeHintType::CHARACTER_SET: hints[known->hint] = *stringOption(options, name); break;
        case EncodeHintType::DISABLE_ECI:
        case EncodeHintType::PURE_BARCODE:
        case EncodeHintType::CODE128_FORCE_CODESET_B:
        case EncodeHintType::PDF417_COMPACT: hints[known->hint] = flagOption(options, name, false); break;
        case EncodeHintType::PDF417_COMPACTION:
            hints[known->hint] = static_cast<PDF417::Internal::Compaction>(choice(options, name, PDF417_COMPACTION_NAMES));
            break;
        // columns and rows both map here; they are combined after the loop so that the hint is
        // written once from both keys.
        case EncodeHintType::PDF417_DIMENSIONS: break; // columns and rows together, below
        case EncodeHintType::DATA_MATRIX_SHAPE:
            hints[known->hint] = static_cast<Datamatrix::Encoder::SymbolShapeHint>(choice(options, name, DATA_MATRIX_SHAPE_NAMES));
            break;
        case EncodeHintType::MIN_SIZE:
        case EncodeHintType::MAX_SIZE: hints[known->hint] = size(options, name); break;
        case EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION:
            hints[known->hint] = choice(options, name, DATA_MATRIX_ENCODATION_NAMES);
            break;
        case EncodeHintType::AZTEC_LAYERS: hints[known->hint] = intOption(options, name, 0); break;
        default: break;
        }
    }
    if (property(options, "columns") || property(options, "rows")) {
        // When only one key is given, the other keeps its default range. For example, rows: 10
        // alone gives Dimensions(1, 30, 10, 10).
        const auto [minColumns, maxColumns] = range(options, "columns", {1, 30});
        const auto [minRows, maxRows] = range(options, "rows", {3, 90});
        hints[EncodeHintType::PDF417_DIMENSIONS] = PDF417::Internal::Dimensions(minColumns, maxColumns, minRows, maxRows);
    }
    return encodingOptions;
}

} // namespace

val writeBarcode(const std::string& text, const val& options)
{
    return guarded([&] {
        // The format is checked in order: present, a known name, then writable. Each step gives
        // its own UsageError.
        const auto formatName = stringOption(options, "format");
        if (!formatName)
            throw UsageError("format is required");
        const auto format = barcodeFormatFromString(*formatName);
        if (!format)
            throw UsageError("unknown barcode format '" + *formatName + "'");
        const WriterRegistration* entry = findWriter(*format);
        if (!entry)
            throw UsageError("cannot write " + std::string(toString(*format)));
        // 0 or an absent value leaves the size to the writer; negative values are refused before
        // any encoding.
        const int width = intOption(options, "width", 0);
        const int height = intOption(options, "height", 0);
        if (width < 0 || height < 0)
            throw UsageError("width and height must not be negative");

        BarcodeWriter writer;
        writer.setFormat(*format);
        writer.setOptions(buildOptions(*entry, options, width, height));
        // Write gives the rendered pixels for the ImageData, and Encode gives the module matrix
        // that the SVG is drawn from.
        const Rendering::PixelData pixels = writer.Write(text);
        const Common::BitMatrix modules = writer.Encode(text);

        // B, G, R, A to the R, G, B, A of ImageData.
        std::vector<uint8_t> rgba(pixels.Pixel());
        // The bound i + 3 < size keeps a trailing partial pixel from being touched.
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        val data = val::global("Uint8ClampedArray").new_(rgba.size());
        // The typed_memory_view points into the rgba vector. set copies it into the JavaScript
        // array while the vector is still alive, so data does not depend on it afterwards.
        data.call<void>("set", val(emscripten::typed_memory_view(rgba.size(), rgba.data())));
        val out = val::object();
        out.set("width", pixels.Width());
        out.set("height", pixels.Heigth());
        out.set("data", data);
        out.set("svg", toSvg(modules));
        return out;
    });
}

val writableFormats()
{
    val out = val::object();
    // Every registered writer gets an entry, even when it accepts none of the named options. In
    // that case its list is empty.
    for (const WriterRegistration& entry : writerRegistry()) {
        val names = val::array();
        for (const OptionName& option : OPTION_NAMES)
            if (entry.takes(option.hint))
                names.call<void>("push", std::string(option.name));
        out.set(std::string(toString(entry.format)), names);
    }
    return out;
}

} // namespace Barvik::Wasm
