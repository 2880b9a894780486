#include "barvik/core/WriterRegistry.h"

#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/QrCodeEncodingOptions.h"
#include "barvik/qrcode/decoder/ErrorCorrectionLevel.h"

#include <array>
#include <cctype>

namespace Barvik {
namespace {

template <typename W>
std::unique_ptr<Writer> writer()
{
    return std::make_unique<W>();
}

template <typename O>
std::shared_ptr<IEncodingOptions> options()
{
    return std::make_shared<O>();
}

constexpr std::array QR_CODE_HINTS{EncodeHintType::ERROR_CORRECTION, EncodeHintType::CHARACTER_SET,
                                   EncodeHintType::DISABLE_ECI};

std::optional<EncodeHintValue> qrCodeLevel(std::string_view text)
{
    using QrCode::Internal::ErrorCorrectionLevel;
    for (const ErrorCorrectionLevel* level :
         {&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M, &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H})
        if (text.size() == 1 && std::toupper(static_cast<unsigned char>(text[0])) == level->Name()[0])
            return EncodeHintValue(*level);
    return std::nullopt;
}

// In the published order: EAN-8, EAN-13, UPC-A, QR Code, Code 39, Code 128, ITF, PDF417, Codabar,
// MSI, Plessey, Data Matrix, Aztec.
constexpr std::array REGISTRY{
    WriterRegistration{BarcodeFormat::QR_CODE, &writer<QrCode::QRCodeWriter>, &options<QrCode::QrCodeEncodingOptions>,
                       QR_CODE_HINTS, &qrCodeLevel},
};

} // namespace

std::span<const WriterRegistration> writerRegistry()
{
    return REGISTRY;
}

const WriterRegistration* findWriter(BarcodeFormat format)
{
    for (const WriterRegistration& entry : REGISTRY)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

} // namespace Barvik
