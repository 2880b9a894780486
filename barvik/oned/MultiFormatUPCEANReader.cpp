/*
 * Puts the chosen EAN/UPC readers behind one row reader. The start guard is searched once per row
 * from the row's runs, and each reader decodes from that guard in turn until one succeeds. An
 * EAN-13 reading with a leading 0 is returned as UPC-A when that format may be reported.
 */
#include "barvik/oned/MultiFormatUPCEANReader.h"

#include "barvik/core/ReaderRegistry.h"

namespace Barvik::OneD {

MultiFormatUPCEANReader::MultiFormatUPCEANReader(const DecodeSettings& settings)
{
    auto chosen = selectReaders(settings, ReaderFamily::UpcEan);
    // A format list that selects no EAN/UPC format falls back to the family defaults rather than
    // leaving the list empty.
    if (chosen.empty())
        chosen = defaultReaders(ReaderFamily::UpcEan);
    for (const ReaderRegistration* entry : chosen)
        readers_.push_back(entry->makeUpcEanReader());
}

std::optional<Result> MultiFormatUPCEANReader::decodeRow(int rowNumber, const Common::BitArray& row,
                                                         const DecodeSettings& settings)
{
    // The runs are stored in a member and reused on each call, as in the other overload that takes
    // precomputed runs.
    runs_.assign(row);
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> MultiFormatUPCEANReader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                                         const DecodeSettings& settings)
{
    // One start guard search serves every reader.
    const auto startGuardPattern = UPCEANReader::findStartGuardPattern(row, runs);
    // Without a start guard none of the readers can decode, so they are not asked at all.
    if (!startGuardPattern)
        return std::nullopt;

    for (const auto& reader : readers_) {
        auto result = reader->decodeRow(rowNumber, row, *startGuardPattern, settings);
        if (!result)
            continue;

        // UPC-A is EAN-13 with a leading 0: report it as UPC-A unless only EAN-13 was asked for.
        const bool ean13MayBeUPCA = result->barcodeFormat() == BarcodeFormat::EAN_13 && result->Text() &&
                                    !result->Text()->empty() && (*result->Text())[0] == '0';
        // UPC-A may be reported when no list is given, or when the list names UPC_A or All_1D.
        // With a list of {EAN_13} only, "0036000291452" stays EAN-13. Otherwise it becomes UPC-A
        // "036000291452".
        const bool canReturnUPCA = !settings.possibleFormats || settings.lists(BarcodeFormat::UPC_A) ||
                                   settings.lists(BarcodeFormat::All_1D);
        if (ean13MayBeUPCA && canReturnUPCA) {
            // Only the text loses its first digit. The raw bytes and points are passed to the new
            // result, and all metadata is copied onto it next.
            Result upcaResult(result->Text()->substr(1), result->RawBytes(), result->resultPoints(), BarcodeFormat::UPC_A);
            upcaResult.putAllMetadata(result->ResultMetadata());
            return upcaResult;
        }
        return result;
    }
    return std::nullopt;
}

std::optional<Result> MultiFormatUPCEANReader::decodeExtension(int rowNumber, const Common::BitArray& row, int rowOffset)
{
    // Every EAN/UPC reader reads add-ons alike.
    return readers_.empty() ? std::nullopt : readers_.front()->decodeExtension(rowNumber, row, rowOffset);
}

void MultiFormatUPCEANReader::reset()
{
    for (const auto& reader : readers_)
        reader->reset();
}

} // namespace Barvik::OneD
