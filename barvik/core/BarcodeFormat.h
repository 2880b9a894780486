#pragma once
// Symbology identifiers, one bit each so that sets of formats can be ORed together.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Barvik {

enum class BarcodeFormat : uint32_t {
    AZTEC = 1,
    CODABAR = 2,
    CODE_39 = 4,
    CODE_93 = 8,
    CODE_128 = 16,
    DATA_MATRIX = 32,
    EAN_8 = 64,
    EAN_13 = 128,
    ITF = 256,
    MAXICODE = 512,
    PDF_417 = 1024,
    QR_CODE = 2048,
    RSS_14 = 4096,
    RSS_EXPANDED = 8192,
    UPC_A = 16384,
    UPC_E = 32768,
    UPC_EAN_EXTENSION = 65536,
    MSI = 131072,
    PLESSEY = 262144,
    // CODABAR | CODE_39 | CODE_93 | CODE_128 | EAN_8 | EAN_13 | ITF | RSS_14 | RSS_EXPANDED | UPC_A | UPC_E
    All_1D = 61918,
};

constexpr BarcodeFormat operator|(BarcodeFormat a, BarcodeFormat b)
{
    return static_cast<BarcodeFormat>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

/// A list of formats as hints carry it; `All_1D` may appear as a member of its own.
using BarcodeFormatList = std::vector<BarcodeFormat>;

/// The identifier's name, e.g. "CODE_39"; "UNKNOWN" for a value that is not a single identifier.
std::string_view toString(BarcodeFormat format);

/// Parses a name as `toString` writes it (case-insensitive, '-' accepted for '_'); nullopt when unknown.
std::optional<BarcodeFormat> barcodeFormatFromString(std::string_view name);

/// Every identifier, in value order (All_1D excluded).
const std::vector<BarcodeFormat>& allBarcodeFormats();

} // namespace Barvik
