#include "Reading.h"

#include "barvik/core/BarcodeReader.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace Barvik::Python {

BarcodeFormat formatFromName(const std::string& name)
{
    if (const auto format = barcodeFormatFromString(name))
        return *format;
    throw py::value_error("unknown barcode format '" + name + "'");
}

std::vector<Result> readBarcodes(PixelView& view, const ReadSettings& settings)
{
    const py::gil_scoped_release release;
    view.packed();
    // A reader per call: readers remember the last successful symbology, which would make one
    // image's result depend on the images before it (and a shared one would need a lock).
    BarcodeReader reader;
    reader.setTryHarder(settings.tryHarder);
    reader.setPureBarcode(settings.pureBarcode);
    reader.setTryInverted(settings.tryInverted);
    reader.setAutoRotate(settings.autoRotate);
    if (settings.characterSet)
        reader.setCharacterSet(settings.characterSet);
    if (!settings.formats.empty())
        reader.setPossibleFormats(settings.formats);
    if (settings.multi)
        return reader.DecodeMultiple(view.pixels(), view.width(), view.height(), view.format())
            .value_or(std::vector<Result>{});
    std::vector<Result> results;
    if (auto result = reader.Decode(view.pixels(), view.width(), view.height(), view.format()))
        results.push_back(std::move(*result));
    return results;
}

} // namespace Barvik::Python
