#pragma once
// Reads every QR Code in an image, and joins complete structured-append sequences.

#include "barvik/multi/MultipleBarcodeReader.h"
#include "barvik/qrcode/QRCodeReader.h"

namespace Barvik::Multi::QrCode {

class QRCodeMultiReader : public Barvik::QrCode::QRCodeReader, public MultipleBarcodeReader {
public:
    /// Decoding attempts per call at most; each finder triple costs one.
    static constexpr size_t MAX_DECODES = 256;

    using QRCodeReader::decode;
    using MultipleBarcodeReader::decodeMultiple;
    /// Every symbol in finder order (with the metadata of QRCodeReader), then one joined result per
    /// complete structured-append sequence. When no finder triple decodes, the single-symbol
    /// reader's result, if any. nullopt when there is no symbol.
    std::optional<std::vector<Result>> decodeMultiple(BinaryBitmap& image, const DecodeHints* hints) override;

    /// `results` followed by one result per complete structured-append sequence among them: text,
    /// raw bytes and byte segments of its parts in sequence order, no points. Parts are grouped by
    /// parity; a group is joined only when each index 0 ... total - 1 is there once (exact
    /// duplicates count once) and all parts agree on the total.
    static std::vector<Result> processStructuredAppend(std::vector<Result> results);
};

} // namespace Barvik::Multi::QrCode
