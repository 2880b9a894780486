#pragma once
// Which multiple reader serves a DecodeMultiple call.

#include "barvik/core/Reader.h"
#include "barvik/multi/MultipleBarcodeReader.h"

#include <memory>

namespace Barvik::Multi {

/// A QRCodeMultiReader when QR_CODE is the only possible format in `hints`; otherwise a
/// GenericMultipleBarcodeReader around `delegate`, which must outlive the returned reader.
std::unique_ptr<MultipleBarcodeReader> createMultipleReader(Reader& delegate, const DecodeHints* hints);

} // namespace Barvik::Multi
