// The _barvik extension module: the low-level calls behind the barvik Python package.

#include "ImageInput.h"
#include "Reading.h"
#include "ResultConversion.h"
#include "Writing.h"

#include "barvik/core/WriterException.h"

#include <pybind11/stl.h>

namespace py = pybind11;
using namespace Barvik;
using namespace Barvik::Python;

namespace {

// Dispatches on the Python type: a numpy array is validated and borrowed, a bytes object is
// decoded as an image file, and anything else, such as a bytearray or a memoryview, raises
// TypeError naming its type.
PixelView pixelsOf(const py::object& image)
{
    if (py::isinstance<py::array>(image))
        return PixelView::fromArray(py::reinterpret_borrow<py::array>(image));
    if (py::isinstance<py::bytes>(image)) {
        // The view points into the bytes object's own buffer, which `image` keeps alive for the
        // whole decode.
        const std::string_view file = py::reinterpret_borrow<py::bytes>(image);
        return PixelView::fromEncoded({reinterpret_cast<const uint8_t*>(file.data()), file.size()});
    }
    throw py::type_error("image must be a numpy array or the bytes of an image file, got " +
                         std::string(py::str(py::type::of(image).attr("__name__"))));
}

py::list readImage(const py::object& image, const std::vector<std::string>& formats, bool tryHarder, bool tryInverted,
              bool pureBarcode, bool autoRotate, bool multi, std::optional<std::string> characterSet)
{
    // Aggregate initialisation follows the field order of ReadSettings (formats, tryHarder,
    // tryInverted, pureBarcode, autoRotate, multi, characterSet); reordering either side silently
    // swaps the flags.
    ReadSettings settings{{}, tryHarder, tryInverted, pureBarcode, autoRotate, multi, std::move(characterSet)};
    // An unknown name raises ValueError here, before any image is decoded; an empty list leaves
    // formats empty, which means every format.
    for (const auto& name : formats)
        settings.formats.push_back(formatFromName(name));
    // `image` holds the caller's array, so the view stays valid while the GIL is released.
    PixelView view = pixelsOf(image);
    // readBarcodes releases the GIL only inside its own body, so the results are turned into dicts
    // with the GIL held again.
    py::list out;
    for (const Result& result : readBarcodes(view, settings))
        out.append(resultFields(result));
    return out;
}

WriteRequest request(std::string text, std::string format, int width, int height, py::dict options)
{
    return WriteRequest{std::move(text), std::move(format), width, height, std::move(options)};
}

} // namespace

PYBIND11_MODULE(_barvik, m)
{
    m.doc() = "Barcode reading and writing (the compiled core of the barvik package).";
    // A WriterException thrown by a writer reaches Python as _barvik.WriterError, a subclass of
    // ValueError, so an except ValueError clause catches it too.
    py::register_exception<WriterException>(m, "WriterError", PyExc_ValueError);

    // No defaults are given here, so every argument must be passed.
    m.def("read", &readImage, py::arg("image"), py::arg("formats"), py::arg("try_harder"), py::arg("try_inverted"),
          py::arg("pure_barcode"), py::arg("auto_rotate"), py::arg("multi"), py::arg("character_set"),
          "Decodes a uint8 numpy array (H x W, H x W x 1/3/4) or the bytes of a PNG/JPEG/PGM/PPM file; "
          "returns a list of result dicts.");
    m.def(
        "encode",
        [](std::string text, std::string format, int width, int height, py::dict options) {
            return encodeModules(request(std::move(text), std::move(format), width, height, std::move(options)));
        },
        py::arg("text"), py::arg("format"), py::arg("width"), py::arg("height"), py::arg("options"),
        "The symbol's modules as a bool array (True: dark).");
    m.def(
        "render",
        [](std::string text, std::string format, int width, int height, py::dict options) {
            return renderGrey(request(std::move(text), std::move(format), width, height, std::move(options)));
        },
        py::arg("text"), py::arg("format"), py::arg("width"), py::arg("height"), py::arg("options"),
        "The symbol rendered as a uint8 grey array.");
    m.def(
        "parse",
        [](const std::string& text, const std::string& format) { return parsedContent(text, formatFromName(format)); },
        py::arg("text"), py::arg("format"), "What a decoded text means, as a dict.");
    // Each format lists only the option names its writer registration takes.
    m.def("writable_formats", &writableFormats, "{format name: [option names]} for every format that can be written.");
    // Names come from allBarcodeFormats, so formats without a writer are listed too.
    m.def(
        "formats",
        [] {
            std::vector<std::string> names;
            for (const BarcodeFormat format : allBarcodeFormats())
                names.emplace_back(toString(format));
            return names;
        },
        "Every format name.");
}
