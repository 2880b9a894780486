#include "barvik/core/MultiFormatWriter.h"

#include "barvik/core/Exceptions.h"
#include "barvik/qrcode/QRCodeWriter.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace Barvik {
namespace {

using WriterFactory = std::unique_ptr<Writer> (*)();

template <typename W>
std::unique_ptr<Writer> makeWriter()
{
    return std::make_unique<W>();
}

// Symbology writers in their published order: EAN-8, EAN-13, UPC-A, QR Code, Code 39, Code 128,
// ITF, PDF417, Codabar, MSI, Plessey, Data Matrix, Aztec. Each enters here once it exists.
constexpr std::array<std::pair<BarcodeFormat, WriterFactory>, 1> FORMAT_MAP{{
    {BarcodeFormat::QR_CODE, &makeWriter<QrCode::QRCodeWriter>},
}};

std::string formatName(BarcodeFormat format)
{
    const std::string_view name = toString(format);
    return name == "UNKNOWN" ? std::to_string(static_cast<uint32_t>(format)) : std::string(name);
}

} // namespace

Common::BitMatrix MultiFormatWriter::encode(std::string_view contents, BarcodeFormat format, int width, int height,
                                            const EncodeHints* hints)
{
    for (const auto& [known, factory] : FORMAT_MAP)
        if (known == format)
            return factory()->encode(contents, format, width, height, hints);
    throw ArgumentException("No encoder available for format " + formatName(format));
}

std::vector<BarcodeFormat> MultiFormatWriter::SupportedWriters()
{
    std::vector<BarcodeFormat> formats;
    for (const auto& entry : FORMAT_MAP)
        formats.push_back(entry.first);
    return formats;
}

} // namespace Barvik
