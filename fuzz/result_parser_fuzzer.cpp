// Arbitrary decoded texts into content interpretation, read as coming from each symbology whose
// texts some parser treats specially. Nothing may throw, and every reading has a display text.

#include "barvik/client_result/ResultParser.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

using namespace Barvik;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr std::array<BarcodeFormat, 7> FORMATS = {
        BarcodeFormat::QR_CODE, BarcodeFormat::EAN_13,  BarcodeFormat::UPC_A,        BarcodeFormat::UPC_E,
        BarcodeFormat::EAN_8,   BarcodeFormat::CODE_39, BarcodeFormat::RSS_EXPANDED,
    };
    const BarcodeFormat format = FORMATS[data[0] % FORMATS.size()];
    const Result result(std::string(reinterpret_cast<const char*>(data + 1), size - 1), std::nullopt, {}, format);
    const auto parsed = Client::Result::ResultParser::parseResult(result);
    (void)parsed->DisplayResult();
    return 0;
}
