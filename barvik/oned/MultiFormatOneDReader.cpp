#include "barvik/oned/MultiFormatOneDReader.h"

#include "barvik/core/SupportClass.h"
#include "barvik/oned/Code128Reader.h"
#include "barvik/oned/Code39Reader.h"
#include "barvik/oned/Code93Reader.h"
#include "barvik/oned/MultiFormatUPCEANReader.h"

#include <algorithm>

namespace Barvik::OneD {
namespace {

bool contains(const BarcodeFormatList& formats, BarcodeFormat format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

MultiFormatOneDReader::MultiFormatOneDReader(const DecodeHints* hints)
{
    const bool useCode39CheckDigit = SupportClass::GetValue(hints, DecodeHintType::ASSUME_CODE_39_CHECK_DIGIT, false);
    const bool useCode39ExtendedMode = SupportClass::GetValue(hints, DecodeHintType::USE_CODE_39_EXTENDED_MODE, false);

    if (SupportClass::hasHint(hints, DecodeHintType::POSSIBLE_FORMATS)) {
        const auto formats = SupportClass::GetValue(hints, DecodeHintType::POSSIBLE_FORMATS, BarcodeFormatList{});
        const bool all1D = contains(formats, BarcodeFormat::All_1D);
        auto wants = [&](BarcodeFormat format) { return all1D || contains(formats, format); };
        if (all1D || contains(formats, BarcodeFormat::EAN_13) || contains(formats, BarcodeFormat::UPC_A) ||
            contains(formats, BarcodeFormat::EAN_8) || contains(formats, BarcodeFormat::UPC_E))
            readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(hints));
        // MSIReader: MSI only (All_1D does not select it)
        if (wants(BarcodeFormat::CODE_39))
            readers_.push_back(std::make_unique<Code39Reader>(useCode39CheckDigit, useCode39ExtendedMode));
        if (wants(BarcodeFormat::CODE_93))
            readers_.push_back(std::make_unique<Code93Reader>());
        if (wants(BarcodeFormat::CODE_128))
            readers_.push_back(std::make_unique<Code128Reader>());
        // ITFReader: ITF
        // CodaBarReader: CODABAR
        // RSS14Reader: RSS_14
        // RSSExpandedReader: RSS_EXPANDED
    }
    if (readers_.empty()) {
        readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(hints));
        readers_.push_back(std::make_unique<Code39Reader>(useCode39CheckDigit, useCode39ExtendedMode));
        // CodaBarReader
        readers_.push_back(std::make_unique<Code93Reader>());
        readers_.push_back(std::make_unique<Code128Reader>());
        // ITFReader
        // RSS14Reader
        // RSSExpandedReader
    }
}

std::optional<Result> MultiFormatOneDReader::decodeRow(int rowNumber, const Common::BitArray& row,
                                                       const DecodeHints* hints)
{
    for (const auto& reader : readers_)
        if (auto result = reader->decodeRow(rowNumber, row, hints))
            return result;
    return std::nullopt;
}

void MultiFormatOneDReader::reset()
{
    for (const auto& reader : readers_)
        reader->reset();
}

} // namespace Barvik::OneD
