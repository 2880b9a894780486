#include "barvik/core/MultiFormatReader.h"

#include "barvik/core/SupportClass.h"
#include "barvik/oned/MultiFormatOneDReader.h"
#include "barvik/qrcode/QRCodeReader.h"

#include <algorithm>

namespace Barvik {
namespace {

bool contains(const BarcodeFormatList& formats, BarcodeFormat format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Two-dimensional readers in list order, each behind the format that selects it.
void appendTwoDimensionalReaders(std::vector<std::unique_ptr<Reader>>& readers, const BarcodeFormatList* formats)
{
    auto wants = [formats](BarcodeFormat format) { return formats == nullptr || contains(*formats, format); };
    (void)wants;
    if (wants(BarcodeFormat::QR_CODE))
        readers.push_back(std::make_unique<QrCode::QRCodeReader>());
    // DataMatrixReader: DATA_MATRIX
    // AztecReader: AZTEC
    // PDF417Reader: PDF_417
    // MaxiCodeReader: MAXICODE
    (void)readers;
}

} // namespace

std::optional<Result> MultiFormatReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    setHints(hints);
    return decodeInternal(image);
}

std::optional<Result> MultiFormatReader::decodeWithState(BinaryBitmap& image)
{
    if (!readers_)
        setHints(nullptr);
    return decodeInternal(image);
}

void MultiFormatReader::setHints(const DecodeHints* hints)
{
    hints_ = hints ? std::optional<DecodeHints>(*hints) : std::nullopt;
    const DecodeHints* stored = hints_ ? &*hints_ : nullptr;

    const bool tryHarder = SupportClass::hasHint(stored, DecodeHintType::TRY_HARDER);
    const BarcodeFormatList* formats = nullptr;
    if (stored) {
        const auto found = stored->find(DecodeHintType::POSSIBLE_FORMATS);
        if (found != stored->end())
            formats = std::get_if<BarcodeFormatList>(&found->second);
    }

    if (formats) {
        static constexpr BarcodeFormat ONE_D_FORMATS[] = {
            BarcodeFormat::All_1D, BarcodeFormat::UPC_A,   BarcodeFormat::UPC_E,    BarcodeFormat::EAN_13,
            BarcodeFormat::EAN_8,  BarcodeFormat::CODABAR, BarcodeFormat::CODE_39,  BarcodeFormat::CODE_93,
            BarcodeFormat::CODE_128, BarcodeFormat::ITF,   BarcodeFormat::RSS_14,   BarcodeFormat::RSS_EXPANDED};
        const bool addOneDReader = std::any_of(std::begin(ONE_D_FORMATS), std::end(ONE_D_FORMATS),
                                               [formats](BarcodeFormat f) { return contains(*formats, f); });
        readers_.emplace();
        if (addOneDReader && !tryHarder)
            readers_->push_back(std::make_unique<OneD::MultiFormatOneDReader>(stored));
        appendTwoDimensionalReaders(*readers_, formats);
        if (addOneDReader && tryHarder)
            readers_->push_back(std::make_unique<OneD::MultiFormatOneDReader>(stored));
    }

    if (!readers_ || readers_->empty()) {
        if (!readers_)
            readers_.emplace();
        if (!tryHarder)
            readers_->push_back(std::make_unique<OneD::MultiFormatOneDReader>(stored));
        appendTwoDimensionalReaders(*readers_, nullptr);
        if (tryHarder)
            readers_->push_back(std::make_unique<OneD::MultiFormatOneDReader>(stored));
    }
}

void MultiFormatReader::reset()
{
    if (readers_)
        for (const auto& reader : *readers_)
            reader->reset();
}

std::optional<Result> MultiFormatReader::decodeInternal(BinaryBitmap& image)
{
    if (!readers_)
        return std::nullopt;
    const DecodeHints* hints = hints_ ? &*hints_ : nullptr;
    const auto callback = SupportClass::GetValue<ResultPointCallback>(hints, DecodeHintType::NEED_RESULT_POINT_CALLBACK, nullptr);

    auto& readers = *readers_;
    for (size_t i = 0; i < readers.size(); ++i) {
        readers[i]->reset();
        if (auto result = readers[i]->decode(image, hints)) {
            // Move the successful reader to the front for the next decodeWithState.
            std::rotate(readers.begin(), readers.begin() + static_cast<ptrdiff_t>(i),
                        readers.begin() + static_cast<ptrdiff_t>(i) + 1);
            return result;
        }
        if (callback)
            callback(std::nullopt);
    }
    return std::nullopt;
}

} // namespace Barvik
