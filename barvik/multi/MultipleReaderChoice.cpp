/*
 * Picks a multiple reader from the hints: a QR multi-reader when QR_CODE is the only possible
 * format, otherwise the generic reader wrapped around the delegate.
 */
#include "barvik/multi/MultipleReaderChoice.h"

#include "barvik/core/DecodeSettings.h"
#include "barvik/multi/GenericMultipleBarcodeReader.h"
#include "barvik/multi/qrcode/QRCodeMultiReader.h"

namespace Barvik::Multi {

std::unique_ptr<MultipleBarcodeReader> createMultipleReader(Reader& delegate, const DecodeHints* hints)
{
    // When the hints give no format list, the generic reader is chosen.
    const auto formats = DecodeSettings::from(hints).possibleFormats;
    if (formats && formats->size() == 1 && formats->front() == BarcodeFormat::QR_CODE)
        return std::make_unique<QrCode::QRCodeMultiReader>();
    return std::make_unique<GenericMultipleBarcodeReader>(delegate);
}

} // namespace Barvik::Multi
