/*
 * Presents the chosen one-dimensional row readers as one reader. The constructor fixes the list
 * once. Each row is measured into runs once and offered to the readers in list order, and the
 * first result wins. Extension reading and reset are passed on to the same list in the same way.
 */
#include "barvik/oned/MultiFormatOneDReader.h"

#include "barvik/core/ReaderRegistry.h"
#include "barvik/oned/MultiFormatUPCEANReader.h"

namespace Barvik::OneD {

MultiFormatOneDReader::MultiFormatOneDReader(const DecodeSettings& settings)
{
    // The EAN/UPC group comes first in either list.
    if (settings.possibleFormats) {
        // A single EAN/UPC family reader stands for all the listed EAN/UPC formats, and it picks
        // among them itself.
        if (!selectReaders(settings, ReaderFamily::UpcEan).empty())
            readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(settings));
        for (const ReaderRegistration* entry : selectReaders(settings, ReaderFamily::OneDimensionalRow))
            readers_.push_back(entry->makeRowReader(settings));
    }
    // This runs when no format list is given, or when the list names no format of either family.
    // The defaults are used then, so an unusable list never leaves the reader without readers.
    if (readers_.empty()) {
        readers_.push_back(std::make_unique<MultiFormatUPCEANReader>(settings));
        for (const ReaderRegistration* entry : defaultReaders(ReaderFamily::OneDimensionalRow))
            readers_.push_back(entry->makeRowReader(settings));
    }
}

std::optional<Result> MultiFormatOneDReader::decodeRow(int rowNumber, const Common::BitArray& row,
                                                       const DecodeSettings& settings)
{
    // Measured once here, walked by every reader's start search.
    runs_.assign(row);
    // runs_ is a member, so its storage is reused from row to row. Callers that already hold the
    // runs use the other overload directly.
    return decodeRow(rowNumber, row, runs_, settings);
}

std::optional<Result> MultiFormatOneDReader::decodeRow(int rowNumber, const Common::BitArray& row, const RowRuns& runs,
                                                       const DecodeSettings& settings)
{
    // The first reader that returns a result ends the search, so list order decides between
    // symbologies that could both read a row.
    for (const auto& reader : readers_)
        if (auto result = reader->decodeRow(rowNumber, row, runs, settings))
            return result;
    return std::nullopt;
}

std::optional<Result> MultiFormatOneDReader::decodeExtension(int rowNumber, const Common::BitArray& row, int rowOffset)
{
    // The first add-on reading from any reader is returned. Readers that have none return nothing
    // and are passed over.
    for (const auto& reader : readers_)
        if (auto extension = reader->decodeExtension(rowNumber, row, rowOffset))
            return extension;
    return std::nullopt;
}

void MultiFormatOneDReader::reset()
{
    for (const auto& reader : readers_)
        reader->reset();
}

} // namespace Barvik::OneD
