// The module's exports; wasm/js/api.js wraps them as readBarcodes and writeBarcode.

#include "Reading.h"
#include "Writing.h"

#include "barvik/core/BarcodeFormat.h"

#include <emscripten/bind.h>

namespace {

// Builds a JavaScript array holding the name of every format the library lists, as toString spells
// it.
emscripten::val formatNames()
{
    emscripten::val names = emscripten::val::array();
    for (const Barvik::BarcodeFormat format : Barvik::allBarcodeFormats())
        names.call<void>("push", std::string(Barvik::toString(format)));
    return names;
}

} // namespace

EMSCRIPTEN_BINDINGS(barvik)
{
    // Each export takes JavaScript values directly; readBarcodes answers with either a result
    // array or the {error, kind} object from guarded.
    emscripten::function("readBarcodes", &Barvik::Wasm::readBarcodes);
    emscripten::function("writeBarcode", &Barvik::Wasm::writeBarcode);
    emscripten::function("writableFormats", &Barvik::Wasm::writableFormats);
    emscripten::function("formats", &formatNames);
}
