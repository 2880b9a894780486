/*
 * Reads UPC-A through an embedded EAN-13 reader: each decode path delegates to it and keeps only
 * results whose text starts with '0', relabelled UPC_A with that digit dropped.
 */
#include "barvik/oned/UPCAReader.h"

namespace Barvik::OneD {

std::optional<Result> UPCAReader::maybeReturnResult(const Result& result)
{
    const auto& text = result.Text();
    // A missing or empty text, or any leading digit other than '0', yields nullopt.
    if (!text || text->empty() || (*text)[0] != '0')
        return std::nullopt;
    // The metadata argument is nullopt, so the EAN-13 result's metadata (country, add-on) is not
    // carried over; its points are.
    return Result(text->substr(1), std::nullopt, result.resultPoints(), BarcodeFormat::UPC_A);
}

std::optional<Result> UPCAReader::maybeReturnResult(const std::optional<Result>& result)
{
    if (!result)
        return std::nullopt;
    return maybeReturnResult(*result);
}

std::optional<Result> UPCAReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    return maybeReturnResult(ean13Reader_.decode(image, hints));
}

std::optional<Result> UPCAReader::decodeRow(int rowNumber, const Common::BitArray& row, const DecodeSettings& settings)
{
    return maybeReturnResult(ean13Reader_.decodeRow(rowNumber, row, settings));
}

std::optional<Result> UPCAReader::decodeRow(int rowNumber, const Common::BitArray& row, PixelRange startGuardRange,
                                            const DecodeSettings& settings)
{
    return maybeReturnResult(ean13Reader_.decodeRow(rowNumber, row, startGuardRange, settings));
}

int UPCAReader::decodeMiddle(const Common::BitArray& row, PixelRange startRange, std::string& resultString)
{
    return ean13Reader_.decodeMiddle(row, startRange, resultString);
}

} // namespace Barvik::OneD
