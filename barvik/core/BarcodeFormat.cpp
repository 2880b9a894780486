/*
 * Maps each barcode format to its name and back, with one table serving both directions. Name
 * lookup ignores letter case and treats '-' as '_', so "qr-code" finds QR_CODE; a format absent
 * from the table prints as "UNKNOWN".
 */
#include "barvik/core/BarcodeFormat.h"

#include <array>
#include <utility>

namespace Barvik {
namespace {

// Table order decides which entry a lookup reaches first and the order allBarcodeFormats returns.
constexpr std::array<std::pair<BarcodeFormat, std::string_view>, 20> FORMAT_NAMES{{
    {BarcodeFormat::AZTEC, "AZTEC"},
    {BarcodeFormat::CODABAR, "CODABAR"},
    {BarcodeFormat::CODE_39, "CODE_39"},
    {BarcodeFormat::CODE_93, "CODE_93"},
    {BarcodeFormat::CODE_128, "CODE_128"},
    {BarcodeFormat::DATA_MATRIX, "DATA_MATRIX"},
    {BarcodeFormat::EAN_8, "EAN_8"},
    {BarcodeFormat::EAN_13, "EAN_13"},
    {BarcodeFormat::ITF, "ITF"},
    {BarcodeFormat::MAXICODE, "MAXICODE"},
    {BarcodeFormat::PDF_417, "PDF_417"},
    {BarcodeFormat::QR_CODE, "QR_CODE"},
    {BarcodeFormat::RSS_14, "RSS_14"},
    {BarcodeFormat::RSS_EXPANDED, "RSS_EXPANDED"},
    {BarcodeFormat::UPC_A, "UPC_A"},
    {BarcodeFormat::UPC_E, "UPC_E"},
    {BarcodeFormat::UPC_EAN_EXTENSION, "UPC_EAN_EXTENSION"},
    {BarcodeFormat::MSI, "MSI"},
    {BarcodeFormat::PLESSEY, "PLESSEY"},
    {BarcodeFormat::All_1D, "All_1D"},
}};

char normalise(char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    return c == '-' ? '_' : c;
}

} // namespace

std::string_view toString(BarcodeFormat format)
{
    for (const auto& [value, name] : FORMAT_NAMES)
        if (value == format)
            return name;
    return "UNKNOWN";
}

std::optional<BarcodeFormat> barcodeFormatFromString(std::string_view name)
{
    for (const auto& [value, known] : FORMAT_NAMES) {
        // Lengths must match first, since characters are compared position by position and
        // normalise never changes a name's length.
        if (known.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i)
            same = normalise(name[i]) == normalise(known[i]);
        if (same)
            return value;
    }
    return std::nullopt;
}

const std::vector<BarcodeFormat>& allBarcodeFormats()
{
    // Built once, on the first call, holding every table entry except All_1D in table order.
    static const std::vector<BarcodeFormat> formats = [] {
        std::vector<BarcodeFormat> all;
        for (const auto& entry : FORMAT_NAMES)
            if (entry.first != BarcodeFormat::All_1D)
                all.push_back(entry.first);
        return all;
    }();
    return formats;
}

} // namespace Barvik
