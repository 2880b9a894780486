#pragma once
// Encoding for the WebAssembly module: a text and a JavaScript options object in; RGBA pixels and
// an SVG document out.

#include <emscripten/val.h>

#include <string>

namespace Barvik::Wasm {

/// `text` as a symbol of `options.format`, sized `options.width` x `options.height` (0 or absent:
/// the natural size), with the format's settings (margin, ecLevel, characterSet, ...):
/// {width, height, data (RGBA bytes), svg}, or {error, kind} for misuse and unencodable text.
emscripten::val writeBarcode(const std::string& text, const emscripten::val& options);

/// {format name: [option names]} for every format that can be written.
emscripten::val writableFormats();

} // namespace Barvik::Wasm
