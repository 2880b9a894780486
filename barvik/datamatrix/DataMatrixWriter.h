#pragma once
// Writes a Data Matrix (ECC 200) symbol, one pixel per module, with a quiet zone only on request.

#include "barvik/core/Writer.h"

namespace Barvik::Datamatrix {

/// Reads DATA_MATRIX_SHAPE (SymbolShapeHint), MIN_SIZE and MAX_SIZE (Dimension) and
/// DATA_MATRIX_DEFAULT_ENCODATION (int, an Encodation); values of other types are ignored. MARGIN
/// adds a quiet zone of that many modules (none when absent). Width and height do not scale it.
class DataMatrixWriter final : public Writer {
public:
    using Writer::encode;
    /// Throws ArgumentException for empty contents, another format, a negative size or contents
    /// that fit no allowed symbol.
    Common::BitMatrix encode(std::string_view contents, BarcodeFormat format, int width, int height,
                             const EncodeHints* hints) override;
};

} // namespace Barvik::Datamatrix
