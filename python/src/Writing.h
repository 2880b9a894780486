#pragma once
// Encoding for the Python module: a text, a format, a size and keyword options in; modules or
// rendered grey pixels out as numpy arrays.

#include <pybind11/numpy.h>

#include <string>

namespace Barvik::Python {

struct WriteRequest {
    std::string text;
    std::string format;
    int width = 0;  // 0: the symbol's natural width (one pixel per module)
    int height = 0;
    pybind11::dict options; // keyword options by their Python names, None meaning "not given"
};

/// The symbol's modules (True: dark), quiet zone included, sized as requested.
pybind11::array_t<bool> encodeModules(const WriteRequest& request);
/// The symbol rendered as grey pixels (0 black, 255 white), human-readable text included where the
/// format has it.
pybind11::array_t<uint8_t> renderGrey(const WriteRequest& request);
/// The option names each format takes: {format name: [option names]}.
pybind11::dict writableFormats();

} // namespace Barvik::Python
