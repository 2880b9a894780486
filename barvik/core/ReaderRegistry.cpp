/*
 * Holds the one table of symbology readers and answers which of them to build. selectReaders
 * filters the table by the settings' format list and family, and defaultReaders picks and orders
 * the entries used without a list. The flags that drive both come from the twoD, ean and oneD
 * helpers. Factories turn an entry into a reader and read only the settings that reader needs.
 * Table order is the order for a format list, and a covered reader must come after the one
 * covering it.
 */
#include "barvik/core/ReaderRegistry.h"

#include "barvik/datamatrix/DataMatrixReader.h"
#include "barvik/aztec/AztecReader.h"
#include "barvik/oned/CodaBarReader.h"
#include "barvik/maxicode/MaxiCodeReader.h"
#include "barvik/oned/Code128Reader.h"
#include "barvik/oned/Code39Reader.h"
#include "barvik/oned/Code93Reader.h"
#include "barvik/oned/EAN13Reader.h"
#include "barvik/oned/EAN8Reader.h"
#include "barvik/oned/ITFReader.h"
#include "barvik/oned/MSIReader.h"
#include "barvik/oned/MultiFormatOneDReader.h"
#include "barvik/oned/UPCAReader.h"
#include "barvik/oned/UPCEReader.h"
#include "barvik/oned/rss/RSS14Reader.h"
#include "barvik/oned/rss/expanded/RSSExpandedReader.h"
#include "barvik/pdf417/PDF417Reader.h"
#include "barvik/qrcode/QRCodeReader.h"

#include <algorithm>
#include <array>

namespace Barvik {
namespace {

template <typename R>
std::unique_ptr<Reader> twoDimensional(const DecodeSettings&)
{
    // The settings are unused; two-dimensional readers are built without options.
    return std::make_unique<R>();
}

template <typename R>
std::unique_ptr<OneD::UPCEANReader> upcEan()
{
    return std::make_unique<R>();
}

template <typename R>
std::unique_ptr<OneD::OneDReader> row(const DecodeSettings&)
{
    return std::make_unique<R>();
}

std::unique_ptr<OneD::OneDReader> code39(const DecodeSettings& settings)
{
    // Both Code 39 options are optional in the settings and count as off when unset.
    return std::make_unique<OneD::Code39Reader>(settings.assumeCode39CheckDigit.value_or(false),
                                                settings.useCode39ExtendedMode.value_or(false));
}

std::unique_ptr<OneD::OneDReader> msi(const DecodeSettings& settings)
{
    return std::make_unique<OneD::MSIReader>(settings.assumeMsiCheckDigit);
}

constexpr ReaderRegistration twoD(BarcodeFormat format, std::unique_ptr<Reader> (*make)(const DecodeSettings&))
{
    // Two-dimensional entries all sit in the default list at position 0, so defaultReaders keeps
    // them in table order; the All_1D route never takes them.
    return {format, ReaderFamily::TwoDimensional, make, nullptr, nullptr, false, true, 0, std::nullopt};
}

constexpr ReaderRegistration ean(BarcodeFormat format, std::unique_ptr<OneD::UPCEANReader> (*make)(),
                                 std::optional<BarcodeFormat> coveredBy = std::nullopt)
{
    // A covered reader is taken only when asked for by name.
    const bool standalone = !coveredBy.has_value();
    // UPC-A, the one covered entry, gets both flags false: it is left out of the default list, and
    // the selectedByAll1D route never takes it.
    return {format, ReaderFamily::UpcEan, nullptr, nullptr, make, standalone, standalone, 0, coveredBy};
}

constexpr ReaderRegistration oneD(BarcodeFormat format, std::unique_ptr<OneD::OneDReader> (*make)(const DecodeSettings&),
                                  int defaultListPosition, bool optIn = false)
{
    // An opt-in entry (only MSI here) is left out of both the All_1D route and the default list,
    // so it is built only when its format is named.
    return {format, ReaderFamily::OneDimensionalRow, nullptr, make, nullptr, !optIn, !optIn, defaultListPosition,
            std::nullopt};
}

// Two-dimensional readers: QR Code, Data Matrix, Aztec, PDF417, MaxiCode.
// EAN/UPC readers (one start-guard search serves them all): EAN-13, UPC-A (only when asked for
// without EAN-13, which reads it too), EAN-8, UPC-E.
// Row readers, in the order for a format list: the EAN/UPC group (position 0), MSI (asked for
// only), Code 39, Code 93, Code 128, ITF, Codabar, RSS-14, RSS Expanded; the last argument of each
// is its place without a format list: EAN/UPC, Code 39, Codabar, Code 93, Code 128, ITF, RSS-14,
// RSS Expanded.
constexpr std::array REGISTRY{
    twoD(BarcodeFormat::QR_CODE, &twoDimensional<QrCode::QRCodeReader>),
    twoD(BarcodeFormat::DATA_MATRIX, &twoDimensional<Datamatrix::DataMatrixReader>),
    twoD(BarcodeFormat::AZTEC, &twoDimensional<Aztec::AztecReader>),
    twoD(BarcodeFormat::PDF_417, &twoDimensional<PDF417::PDF417Reader>),
    twoD(BarcodeFormat::MAXICODE, &twoDimensional<Maxicode::MaxiCodeReader>),

    ean(BarcodeFormat::EAN_13, &upcEan<OneD::EAN13Reader>),
    ean(BarcodeFormat::UPC_A, &upcEan<OneD::UPCAReader>, BarcodeFormat::EAN_13),
    ean(BarcodeFormat::EAN_8, &upcEan<OneD::EAN8Reader>),
    ean(BarcodeFormat::UPC_E, &upcEan<OneD::UPCEReader>),

    oneD(BarcodeFormat::MSI, &msi, 0, true),
    oneD(BarcodeFormat::CODE_39, &code39, 1),
    oneD(BarcodeFormat::CODE_93, &row<OneD::Code93Reader>, 3),
    oneD(BarcodeFormat::CODE_128, &row<OneD::Code128Reader>, 4),
    oneD(BarcodeFormat::ITF, &row<OneD::ITFReader>, 5),
    oneD(BarcodeFormat::CODABAR, &row<OneD::CodaBarReader>, 2),
    oneD(BarcodeFormat::RSS_14, &row<OneD::RSS::RSS14Reader>, 6),
    oneD(BarcodeFormat::RSS_EXPANDED, &row<OneD::RSS::Expanded::RSSExpandedReader>, 7),
};

} // namespace

std::span<const ReaderRegistration> readerRegistry()
{
    return REGISTRY;
}

std::vector<const ReaderRegistration*> selectReaders(const DecodeSettings& settings, ReaderFamily family)
{
    std::vector<const ReaderRegistration*> selected;
    if (!settings.possibleFormats)
        return selected;
    const bool all1D = settings.lists(BarcodeFormat::All_1D);
    const auto taken = [&](BarcodeFormat format) {
        return std::any_of(selected.begin(), selected.end(), [format](const auto* entry) { return entry->format == format; });
    };
    for (const ReaderRegistration& entry : REGISTRY) {
        if (entry.family != family)
            continue;
        // An entry is taken when the list names its format, or when the list names All_1D and the
        // entry allows that route. MSI has selectedByAll1D false, so All_1D alone leaves it out.
        if (!settings.lists(entry.format) && !(all1D && entry.selectedByAll1D))
            continue;
        // taken only sees entries already pushed, so this relies on EAN-13 preceding UPC-A in the
        // table. Example: formats {EAN_13, UPC_A} give only EAN-13, while {UPC_A} alone gives
        // UPC-A.
        if (entry.coveredBy && taken(*entry.coveredBy))
            continue;
        selected.push_back(&entry);
    }
    return selected;
}

std::vector<const ReaderRegistration*> defaultReaders(ReaderFamily family)
{
    std::vector<const ReaderRegistration*> selected;
    for (const ReaderRegistration& entry : REGISTRY)
        if (entry.family == family && entry.inDefaultList)
            selected.push_back(&entry);
    // stable_sort keeps table order among equal positions. The two-dimensional and EAN/UPC entries
    // all have position 0 and stay as listed. The row readers become Code 39, Codabar, Code 93,
    // Code 128, ITF, RSS-14, RSS Expanded, so Codabar moves from fifth in the table to second.
    std::stable_sort(selected.begin(), selected.end(),
                     [](const auto* a, const auto* b) { return a->defaultListPosition < b->defaultListPosition; });
    return selected;
}

std::unique_ptr<Reader> makeOneDimensionalReader(const DecodeSettings& settings)
{
    return std::make_unique<OneD::MultiFormatOneDReader>(settings);
}

bool listsOneDimensionalFormat(const DecodeSettings& settings)
{
    if (!settings.possibleFormats)
        return false;
    // A format counts as one-dimensional when its value shares any bit with All_1D, so a value
    // combining several formats counts if one of them does; an empty list gives false.
    constexpr auto ONE_D_BITS = static_cast<uint32_t>(BarcodeFormat::All_1D);
    return std::any_of(settings.possibleFormats->begin(), settings.possibleFormats->end(),
                       [](BarcodeFormat format) { return (static_cast<uint32_t>(format) & ONE_D_BITS) != 0; });
}

} // namespace Barvik
