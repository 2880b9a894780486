/*
 * Holds the table of symbology writers. Each entry pairs a format with a factory for a fresh
 * writer, a factory for its options object and the hint types it accepts. An entry may also carry
 * a parser that turns a text setting into a hint value and, in four entries, a margin. findWriter
 * looks a format up, and takes reports whether an entry accepts a hint type. writerRegistry and
 * SupportedWriters report entries in table order.
 */
#include "barvik/core/WriterRegistry.h"

#include "barvik/datamatrix/DataMatrixWriter.h"
#include "barvik/datamatrix/DatamatrixEncodingOptions.h"
#include "barvik/aztec/AztecEncodingOptions.h"
#include "barvik/aztec/AztecWriter.h"
#include "barvik/oned/CodaBarWriter.h"
#include "barvik/oned/Code128EncodingOptions.h"
#include "barvik/oned/Code128Writer.h"
#include "barvik/oned/Code39Writer.h"
#include "barvik/oned/ITFWriter.h"
#include "barvik/oned/MSIWriter.h"
#include "barvik/oned/PlesseyWriter.h"
#include "barvik/oned/UPCEANWriter.h"
#include "barvik/pdf417/PDF417EncodingOptions.h"
#include "barvik/pdf417/PDF417Writer.h"
#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/QrCodeEncodingOptions.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <array>
#include <cctype>
#include <charconv>

namespace Barvik {
namespace {

template <typename W>
std::unique_ptr<Writer> writer()
{
    // Each call returns a new writer that the caller owns.
    return std::make_unique<W>();
}

template <typename O>
std::shared_ptr<IEncodingOptions> options()
{
    // Options come back as shared_ptr, so one options object may have several owners.
    return std::make_shared<O>();
}

// PURE_BARCODE on a linear symbol drops the renderer's band for human-readable text.
constexpr std::array ONE_D_HINTS{EncodeHintType::PURE_BARCODE};
// Code 128 takes PURE_BARCODE like the other linear writers, plus its own code-set hint.
constexpr std::array CODE_128_HINTS{EncodeHintType::CODE128_FORCE_CODESET_B, EncodeHintType::PURE_BARCODE};
constexpr std::array QR_CODE_HINTS{EncodeHintType::ERROR_CORRECTION, EncodeHintType::CHARACTER_SET,
                                   EncodeHintType::DISABLE_ECI};

// Data Matrix takes neither ERROR_CORRECTION nor CHARACTER_SET, and its entry has no parser.
constexpr std::array DATA_MATRIX_HINTS{EncodeHintType::DATA_MATRIX_SHAPE, EncodeHintType::MIN_SIZE,
                                       EncodeHintType::MAX_SIZE, EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION};

std::optional<EncodeHintValue> qrCodeLevel(std::string_view text)
{
    using QrCode::Internal::ErrorCorrectionLevel;
    // Levels are tried in the order L, M, Q, H. A one-character text matches a level when its
    // upper-cased character equals the first character of the level's Name(). Text of any other
    // length, including empty, yields nullopt.
    for (const ErrorCorrectionLevel* level :
         {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H})
        if (text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == level->Name()[0])
            return EncodeHintValue(*level);
    return std::nullopt;
}

// Aztec takes ERROR_CORRECTION too, but its text is read as a percentage by aztecPercent.
constexpr std::array AZTEC_HINTS{EncodeHintType::ERROR_CORRECTION, EncodeHintType::CHARACTER_SET,
                                 EncodeHintType::AZTEC_LAYERS};

// Aztec error correction is a minimum percentage of check words, written as a whole number.
std::optional<EncodeHintValue> aztecPercent(std::string_view text)
{
    int percent = 0;
    // from_chars must consume the whole text. "25" gives 25, while "25%", " 25", empty text or a
    // value too large for int gives nullopt; "-5" parses but is rejected as negative.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), percent);
    if (error != std::errc() || end != text.data() + text.size() || percent < 0)
        return std::nullopt;
    return EncodeHintValue(percent);
}

constexpr std::array PDF_417_HINTS{EncodeHintType::ERROR_CORRECTION, EncodeHintType::CHARACTER_SET,
                                  EncodeHintType::DISABLE_ECI, EncodeHintType::PDF417_COMPACT,
                                  EncodeHintType::PDF417_COMPACTION, EncodeHintType::PDF417_DIMENSIONS};

// Levels 0 to 8.
std::optional<EncodeHintValue> pdf417Level(std::string_view text)
{
    // Only a single digit is accepted: "3" becomes level 3 by subtracting '0', while "9" or "10"
    // gives nullopt.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '8')
        return EncodeHintValue(static_cast<PDF417::Internal::PDF417ErrorCorrectionLevel>(text[0] - '0'));
    return std::nullopt;
}

// Tool margins: the retail symbols' quiet zones (EAN-8 7 + 7 modules, EAN-13 11 + 7, UPC-A 9 + 9)
// instead of the writers' 3, which readers do not accept after the end guard; Data Matrix 2.
// In the published order: EAN-8, EAN-13, UPC-A, QR Code, Code 39, Code 128, ITF, PDF417, Codabar,
// MSI, Plessey, Data Matrix, Aztec.
constexpr std::array REGISTRY{
    WriterRegistration{BarcodeFormat::EAN_8, &writer<OneD::EAN8Writer>, &options<EncodingOptions>, ONE_D_HINTS, nullptr,
                       14},
    WriterRegistration{BarcodeFormat::EAN_13, &writer<OneD::EAN13Writer>, &options<EncodingOptions>, ONE_D_HINTS, nullptr,
                       18},
    WriterRegistration{BarcodeFormat::UPC_A, &writer<OneD::UPCAWriter>, &options<EncodingOptions>, ONE_D_HINTS, nullptr,
                       18},
    WriterRegistration{BarcodeFormat::QR_CODE, &writer<QrCode::QRCodeWriter>, &options<QrCode::QrCodeEncodingOptions>,
                       QR_CODE_HINTS, &qrCodeLevel},
    WriterRegistration{BarcodeFormat::CODE_39, &writer<OneD::Code39Writer>, &options<EncodingOptions>, ONE_D_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::CODE_128, &writer<OneD::Code128Writer>, &options<OneD::Code128EncodingOptions>,
                       CODE_128_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::ITF, &writer<OneD::ITFWriter>, &options<EncodingOptions>, ONE_D_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::PDF_417, &writer<PDF417::PDF417Writer>, &options<PDF417::PDF417EncodingOptions>,
                       PDF_417_HINTS, &pdf417Level},
    WriterRegistration{BarcodeFormat::CODABAR, &writer<OneD::CodaBarWriter>, &options<EncodingOptions>, ONE_D_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::MSI, &writer<OneD::MSIWriter>, &options<EncodingOptions>, ONE_D_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::PLESSEY, &writer<OneD::PlesseyWriter>, &options<EncodingOptions>, ONE_D_HINTS, nullptr},
    WriterRegistration{BarcodeFormat::DATA_MATRIX, &writer<Datamatrix::DataMatrixWriter>,
                       &options<Datamatrix::DatamatrixEncodingOptions>, DATA_MATRIX_HINTS, nullptr, 2},
    WriterRegistration{BarcodeFormat::AZTEC, &writer<Aztec::AztecWriter>, &options<Aztec::AztecEncodingOptions>,
                       AZTEC_HINTS, &aztecPercent},
};

} // namespace

std::span<const WriterRegistration> writerRegistry()
{
    return REGISTRY;
}

bool WriterRegistration::takes(EncodeHintType hint) const
{
    // MARGIN is accepted by every writer without being listed. Other hint types must appear in the
    // entry's own list, so QR Code takes DISABLE_ECI but Aztec does not.
    return hint == EncodeHintType::MARGIN || std::find(hints.begin(), hints.end(), hint) != hints.end();
}

const WriterRegistration* findWriter(BarcodeFormat format)
{
    // A linear scan in table order; each format appears once in the table, so the first match is
    // the only one, and nullptr means no writer.
    for (const WriterRegistration& entry : REGISTRY)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

} // namespace Barvik
