#include "barvik/oned/MultiFormatUPCEANReader.h"

#include "barvik/core/SupportClass.h"
#include "barvik/oned/EAN13Reader.h"
#include "barvik/oned/EAN8Reader.h"
#include "barvik/oned/UPCAReader.h"
#include "barvik/oned/UPCEReader.h"

#include <algorithm>

namespace Barvik::OneD {
namespace {

bool contains(const BarcodeFormatList& formats, BarcodeFormat format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

MultiFormatUPCEANReader::MultiFormatUPCEANReader(const DecodeHints* hints)
{
    if (SupportClass::hasHint(hints, DecodeHintType::POSSIBLE_FORMATS)) {
        const auto formats = SupportClass::GetValue(hints, DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{});
        const bool all1D = contains(formats, BarcodeFormat::All_1D);
        if (all1D || contains(formats, BarcodeFormat::EAN_13))
            readers_.push_back(std::make_unique<EAN13Reader>());
        else if (contains(formats, BarcodeFormat::UPC_A))
            readers_.push_back(std::make_unique<UPCAReader>());
        if (all1D || contains(formats, BarcodeFormat::EAN_8))
            readers_.push_back(std::make_unique<EAN8Reader>());
        if (all1D || contains(formats, BarcodeFormat::UPC_E))
            readers_.push_back(std::make_unique<UPCEReader>());
    }
    if (readers_.empty()) {
        readers_.push_back(std::make_unique<EAN13Reader>());
        readers_.push_back(std::make_unique<EAN8Reader>());
        readers_.push_back(std::make_unique<UPCEReader>());
    }
}

std::optional<Result> MultiFormatUPCEANReader::decodeRow(int rowNumber, const Common::BitArray& row,
                                                         const DecodeHints* hints)
{
    // One start guard search serves every reader.
    const auto startGuardPattern = UPCEANReader::findStartGuardPattern(row);
    if (!startGuardPattern)
        return std::nullopt;

    for (const auto& reader : readers_) {
        auto result = reader->decodeRow(rowNumber, row, *startGuardPattern, hints);
        if (!result)
            continue;

        // UPC-A is EAN-13 with a leading 0: report it as UPC-A unless only EAN-13 was asked for.
        const bool ean13MayBeUPCA = result->barcodeFormat() == BarcodeFormat::EAN_13 && result->Text() &&
                                    !result->Text()->empty() && (*result->Text())[0] == '0';
        bool canReturnUPCA = true;
        if (SupportClass::hasHint(hints, DecodeHintType::POSSIBLE_FORMATS)) {
            const auto formats = SupportClass::GetValue(hints, DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{});
            canReturnUPCA = contains(formats, BarcodeFormat::UPC_A) || contains(formats, BarcodeFormat::All_1D);
        }
        if (ean13MayBeUPCA && canReturnUPCA) {
            Result upcaResult(result->Text()->substr(1), result->RawBytes(), result->resultPoints(), BarcodeFormat::UPC_A);
            upcaResult.putAllMetadata(result->ResultMetadata());
            return upcaResult;
        }
        return result;
    }
    return std::nullopt;
}

void MultiFormatUPCEANReader::reset()
{
    for (const auto& reader : readers_)
        reader->reset();
}

} // namespace Barvik::OneD
