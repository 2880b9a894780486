/*
 * Turns a WriteRequest (text, format name, size and a dict of Python options) into a configured
 * BarcodeWriter and returns its output as numpy arrays. configure resolves the format to a writer
 * registration; buildOptions then maps each dict key through OPTION_NAMES to an EncodeHintType,
 * refuses keys the registration does not take, and converts each value with helpers that raise
 * TypeError or ValueError naming the option. Every Python object is read while the GIL is held;
 * only Encode or Write runs with it released, and the result is copied into a new array after the
 * GIL is taken back. writableFormats reports, for each registered writer, the option names it
 * takes.
 */
#include "Writing.h"

#include "Reading.h"

#include "barvik/core/BarcodeWriter.h"
#include "barvik/core/Dimension.h"
#include "barvik/core/WriterRegistry.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"
#include "barvik/pdf417/encoder/Compaction.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

namespace py = pybind11;

namespace Barvik::Python {
namespace {

// Python names of the writer settings; `hint` is the key a writer must read for the name to apply
// to its format. MARGIN applies to every format.
struct OptionName {
    std::string_view name;
    EncodeHintType hint;
};

// Both columns and rows map to PDF417_DIMENSIONS; the switch skips that hint and both are combined
// after the loop. The table's order is also the order of the names writable_formats lists.
constexpr std::array OPTION_NAMES{
    OptionName{"margin", EncodeHintType::MARGIN},
    OptionName{"ec_level", EncodeHintType::ERROR_CORRECTION},
    OptionName{"character_set", EncodeHintType::CHARACTER_SET},
    OptionName{"disable_eci", EncodeHintType::DISABLE_ECI},
    OptionName{"pure_barcode", EncodeHintType::PURE_BARCODE},
    OptionName{"force_codeset_b", EncodeHintType::CODE128_FORCE_CODESET_B},
    OptionName{"compact", EncodeHintType::PDF417_COMPACT},
    OptionName{"compaction", EncodeHintType::PDF417_COMPACTION},
    OptionName{"columns", EncodeHintType::PDF417_DIMENSIONS},
    OptionName{"rows", EncodeHintType::PDF417_DIMENSIONS},
    OptionName{"shape", EncodeHintType::DATA_MATRIX_SHAPE},
    OptionName{"min_size", EncodeHintType::MIN_SIZE},
    OptionName{"max_size", EncodeHintType::MAX_SIZE},
    OptionName{"default_encodation", EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION},
    OptionName{"layers", EncodeHintType::AZTEC_LAYERS},
};

// Returns the position of the lower-cased text in `names`; callers cast it straight to an enum or
// store it as an int, so position i stands for value i. With names {"x", "y"}, a value of "Y"
// gives 1.
template <size_t N>
int choice(std::string_view option, const py::handle& value, const std::array<std::string_view, N>& names)
{
    // py::str accepts any object, so a non-string such as 3 is matched as "3".
    std::string given = py::str(value);
    for (char& c : given)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < N; ++i)
        if (given == names[i])
            return static_cast<int>(i);
    // The error lists every accepted name, separated by commas.
    std::string known;
    for (const auto name : names)
        known += (known.empty() ? "" : ", ") + std::string(name);
    throw py::value_error(std::string(option) + ": '" + given + "' is none of " + known);
}

// (min, max) or a single number for both.
std::pair<int, int> range(const py::handle& value, std::pair<int, int> fallback)
{
    // None keeps the fallback range; an int n means (n, n); anything else must cast to a pair of
    // ints, otherwise pybind11 raises a cast error.
    if (value.is_none())
        return fallback;
    if (py::isinstance<py::int_>(value))
        return {value.cast<int>(), value.cast<int>()};
    return value.cast<std::pair<int, int>>();
}

int number(std::string_view option, const py::handle& value)
{
    // Python's bool is a subclass of int, so the second test is what keeps margin=True from being
    // read as 1.
    if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value))
        throw py::type_error(std::string(option) + " must be an int");
    return value.cast<int>();
}

bool flag(std::string_view option, const py::handle& value)
{
    if (!py::isinstance<py::bool_>(value))
        throw py::type_error(std::string(option) + " must be a bool");
    return value.cast<bool>();
}

// Expects (width, height); anything that does not cast to a pair of ints raises a pybind11 cast
// error.
Dimension size(const py::handle& value)
{
    const auto [width, height] = value.cast<std::pair<int, int>>();
    return Dimension(width, height);
}

std::shared_ptr<IEncodingOptions> buildOptions(const WriterRegistration& entry, const WriteRequest& request)
{
    // Each registration makes its own options type; a width or height of 0 is passed on, as
    // configure has already refused negative ones.
    std::shared_ptr<IEncodingOptions> options = entry.makeOptions();
    options->setWidth(request.width);
    options->setHeight(request.height);
    // Without a margin the writer's default applies, except where that leaves no quiet zone.
    if (entry.toolMargin)
        options->setMargin(*entry.toolMargin);
    EncodeHints& hints = options->Hints();
    const py::dict& given = request.options;
    // A value of None is skipped as if the key were absent, leaving the writer's default in place.
    for (const auto& [key, value] : given) {
        if (value.is_none())
            continue;
        const std::string name = py::str(key);
        const auto known = std::find_if(OPTION_NAMES.begin(), OPTION_NAMES.end(),
                                        [&](const OptionName& option) { return option.name == name; });
        // An unknown name raises TypeError, as an unexpected keyword argument would in Python.
        if (known == OPTION_NAMES.end())
            throw py::type_error("unknown option '" + name + "'");
        // A known name whose hint this format's registration does not take raises ValueError
        // instead.
        if (!entry.takes(known->hint))
            throw py::value_error(name + " does not apply to " + std::string(toString(entry.format)));
        switch (known->hint) {
        case EncodeHintType::MARGIN: options->setMargin(number(name, value)); break;
        // The text is parsed by the registration, since each format has its own error-correction
        // levels.
        case EncodeHintType::ERROR_CORRECTION: {
            const std::string text = py::str(value);
            std::optional<EncodeHintValue> level = entry.parseErrorCorrection(text);
            if (!level)
                throw py::value_error("ec_level: '" + text +
                                      "' is not an error-correction level of " + std::string(toString(entry.format)));
            hints[known->hint] = std::move(*level);
            break;
        }
        // A value that is not a str raises a pybind11 cast error.
        case EncodeHintType::CHARACTER_SET: hints[known->hint] = value.cast<std::string>(); break;
        case EncodeHintType::DISABLE_ECI:
        case EncodeHintType::PURE_BARCODE:
        case EncodeHintType::CODE128_FORCE_CODESET_B:
        case EncodeHintType::PDF417_COMPACT: hints[known->hint] = flag(name, value); break;
        case EncodeHintType::PDF417_COMPACTION:
            hints[known->hint] = static_cast<PDF417::Internal::Compaction>(choice(name, value, PDF417_COMPACTION_NAMES));
            break;
        // Writing this hint here would drop whichever of the two keys came second, so it is built
        // after the loop.
        case EncodeHintType::PDF417_DIMENSIONS: break; // columns and rows together, below
        case EncodeHintType::DATA_MATRIX_SHAPE:
            hints[known->hint] = static_cast<Datamatrix::Encoder::SymbolShapeHint>(choice(name, value, DATA_MATRIX_SHAPE_NAMES));
            break;
        case EncodeHintType::MIN_SIZE:
        case EncodeHintType::MAX_SIZE: hints[known->hint] = size(value); break;
        case EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION: hints[known->hint] = choice(name, value, DATA_MATRIX_ENCODATION_NAMES); break;
        case EncodeHintType::AZTEC_LAYERS: hints[known->hint] = number(name, value); break;
        default: break;
        }
    }
    const py::object none = py::none();
    // An absent key and an explicit None both count as not given.
    const py::object columns = given.contains("columns") ? py::object(given["columns"]) : none;
    const py::object rows = given.contains("rows") ? py::object(given["rows"]) : none;
    // When only one is given, the other takes its default range: columns=(2, 4) without rows gives
    // Dimensions(2, 4, 3, 90).
    if (!columns.is_none() || !rows.is_none()) {
        const auto [minColumns, maxColumns] = range(columns, {1, 30});
        const auto [minRows, maxRows] = range(rows, {3, 90});
        hints[EncodeHintType::PDF417_DIMENSIONS] = PDF417::Internal::Dimensions(minColumns, maxColumns, minRows, maxRows);
    }
    return options;
}

// Builds the writer for `request` while the GIL is held (the options are Python objects).
void configure(BarcodeWriter& writer, const WriteRequest& request)
{
    // An unknown name raises ValueError here, and a known format with no registered writer raises
    // it just below.
    const BarcodeFormat format = formatFromName(request.format);
    const WriterRegistration* entry = findWriter(format);
    if (!entry)
        throw py::value_error("cannot write " + std::string(toString(format)));
    if (request.width < 0 || request.height < 0)
        throw py::value_error("width and height must not be negative");
    writer.setFormat(format);
    writer.setOptions(buildOptions(*entry, request));
}

} // namespace

py::array_t<bool> encodeModules(const WriteRequest& request)
{
    BarcodeWriter writer;
    configure(writer, request);
    // The lambda ends the release guard before `modules` is used, so the array below is built with
    // the GIL held; Encode reads only the text and the writer's own state.
    Common::BitMatrix modules = [&] {
        const py::gil_scoped_release release;
        return writer.Encode(request.text);
    }();
    // The shape is (rows, columns), so the array is indexed [y, x], while BitMatrix::get takes (x,
    // y).
    py::array_t<bool> out({modules.Height(), modules.Width()});
    auto view = out.mutable_unchecked<2>();
    for (int y = 0; y < modules.Height(); ++y)
        for (int x = 0; x < modules.Width(); ++x)
            view(y, x) = modules.get(x, y);
    return out;
}

py::array_t<uint8_t> renderGrey(const WriteRequest& request)
{
    BarcodeWriter writer;
    configure(writer, request);
    const Rendering::PixelData pixels = [&] {
        const py::gil_scoped_release release;
        return writer.Write(request.text);
    }();
    // PixelData holds 4 bytes per pixel in B, G, R, A order; the array gets one grey byte per
    // pixel.
    py::array_t<uint8_t> out({pixels.Heigth(), pixels.Width()});
    uint8_t* grey = out.mutable_data();
    const auto& bgra = pixels.Pixel();
    // The weights add up to 1000, so the integer division keeps every result in 0 to 255: white
    // (255, 255, 255) gives 255000 / 1000 = 255 and black gives 0.
    const size_t count = static_cast<size_t>(pixels.Width()) * static_cast<size_t>(pixels.Heigth());
    for (size_t i = 0; i < count; ++i) // ITU-R BT.601 luma of B, G, R
        grey[i] = static_cast<uint8_t>((114 * bgra[4 * i] + 587 * bgra[4 * i + 1] + 299 * bgra[4 * i + 2]) / 1000);
    return out;
}

py::dict writableFormats()
{
    py::dict out;
    // One entry per registration, keyed by format name, with the option names in the order of
    // OPTION_NAMES.
    for (const WriterRegistration& entry : writerRegistry()) {
        py::list names;
        for (const OptionName& option : OPTION_NAMES)
            if (entry.takes(option.hint))
                names.append(py::str(option.name.data(), option.name.size()));
        out[py::str(std::string(toString(entry.format)))] = names;
    }
    return out;
}

} // namespace Barvik::Python
