#pragma once
// Decoding for the WebAssembly module: RGBA, RGB or grey pixels and a JavaScript options object
// in, plain JavaScript result objects out.

#include <emscripten/val.h>

namespace Barvik::Wasm {

/// `pixels` (a Uint8Array or Uint8ClampedArray of width * height * 4, 3 or 1 bytes) read with
/// `options` ({formats, tryHarder, tryInverted, pureBarcode, autoRotate, multi, characterSet}):
/// an array of {text, bytes, format, points, orientation, metadata}, or {error, kind} for misuse.
emscripten::val readBarcodes(const emscripten::val& pixels, int width, int height, const emscripten::val& options);

} // namespace Barvik::Wasm
