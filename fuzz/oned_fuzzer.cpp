// The one-dimensional readers over arbitrary rows and small images. Rows are built from run
// lengths (one byte per run) so that the fuzzer reaches guard and character patterns quickly;
// each row or image goes to one reader chosen by the input (rows forwards or mirrored), under
// varying hints, which keeps an execution cheap.

#include "barvik/common/BitArray.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/BinaryBitmap.h"
#include "barvik/oned/CodaBarReader.h"
#include "barvik/oned/Code128Reader.h"
#include "barvik/oned/Code39Reader.h"
#include "barvik/oned/Code93Reader.h"
#include "barvik/oned/EAN13Reader.h"
#include "barvik/oned/EAN8Reader.h"
#include "barvik/oned/ITFReader.h"
#include "barvik/oned/MSIReader.h"
#include "barvik/oned/MultiFormatOneDReader.h"
#include "barvik/oned/MultiFormatUPCEANReader.h"
#include "barvik/oned/UPCAReader.h"
#include "barvik/oned/UPCEReader.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Barvik;

namespace {

DecodeHints hintsFrom(uint8_t options)
{
    DecodeHints hints;
    if (options & 1)
        hints[DecodeHintType::ASSUME_GS1] = true;
    if (options & 2)
        hints[DecodeHintType::ALLOWED_EAN_EXTENSIONS] = std::vector<int>{options & 4 ? 2 : 5};
    if (options & 8)
        hints[DecodeHintType::POSSIBLE_FORMATS] = BarcodeFormatList{BarcodeFormat::UPC_A};
    if (options & 16)
        hints[DecodeHintType::TRY_HARDER] = true;
    if (options & 32)
        hints[DecodeHintType::NEED_RESULT_POINT_CALLBACK] = ResultPointCallback([](const std::optional<ResultPoint>&) {});
    if (options & 64) {
        hints[DecodeHintType::RETURN_CODABAR_START_END] = true;
        hints[DecodeHintType::ALLOWED_LENGTHS] = std::vector<int>{2, 4};
        hints[DecodeHintType::ASSUME_MSI_CHECK_DIGIT] = true;
        hints[DecodeHintType::POSSIBLE_FORMATS] = BarcodeFormatList{BarcodeFormat::MSI, BarcodeFormat::ITF,
                                                                    BarcodeFormat::CODABAR};
    }
    return hints;
}

std::unique_ptr<OneD::OneDReader> readerFor(uint8_t choice, const DecodeHints& hints)
{
    switch (choice % 14) {
    case 0: return std::make_unique<OneD::MultiFormatOneDReader>(&hints);
    case 1: return std::make_unique<OneD::MultiFormatUPCEANReader>(&hints);
    case 2: return std::make_unique<OneD::Code128Reader>();
    case 3: return std::make_unique<OneD::Code93Reader>();
    case 4: return std::make_unique<OneD::Code39Reader>();
    case 5: return std::make_unique<OneD::Code39Reader>(true, true);
    case 6: return std::make_unique<OneD::EAN13Reader>();
    case 7: return std::make_unique<OneD::EAN8Reader>();
    case 8: return std::make_unique<OneD::UPCEReader>();
    case 9: return std::make_unique<OneD::UPCAReader>();
    case 10: return std::make_unique<OneD::CodaBarReader>();
    case 11: return std::make_unique<OneD::ITFReader>();
    case 12: return std::make_unique<OneD::MSIReader>(false);
    default: return std::make_unique<OneD::MSIReader>(true);
    }
}

// Byte 0 picks the reader (low seven bits) and the direction (bit 7: mirrored); the rest are runs.
void fuzzRow(const uint8_t* data, size_t size, const DecodeHints& hints)
{
    if (size < 2)
        return;
    const uint8_t choice = data[0];
    ++data;
    --size;
    // Each byte is one run: the low six bits give its width (1-64), bit 6 doubles it.
    int width = 0;
    for (size_t i = 0; i < size; ++i)
        width += ((data[i] & 0x3F) + 1) << ((data[i] >> 6) & 1);
    Common::BitArray row(width);
    int x = 0;
    for (size_t i = 0; i < size; ++i) {
        const int run = ((data[i] & 0x3F) + 1) << ((data[i] >> 6) & 1);
        if (i % 2 == 1)
            row.setRange(x, x + run);
        x += run;
    }
    const bool mirrored = (choice & 0x80) != 0;
    if (mirrored)
        row.reverse();
    (void)readerFor(choice & 0x7F, hints)->decodeRow(mirrored ? 1 : 0, row, &hints);
}

// Byte 0 picks the reader as for rows, byte 1 the width (1-128); the rest are grey pixels.
void fuzzImage(const uint8_t* data, size_t size, const DecodeHints& hints)
{
    if (size < 3)
        return;
    const uint8_t choice = data[0];
    const int width = data[1] % 128 + 1;
    const size_t pixels = size - 2;
    const int height = static_cast<int>(pixels / static_cast<size_t>(width));
    if (height < 1 || height > 256)
        return;
    auto source = Common::RGBLuminanceSource::fromLuminances(
        std::span<const uint8_t>(data + 2, static_cast<size_t>(width) * static_cast<size_t>(height)), width, height);
    BinaryBitmap image(std::make_unique<Common::HybridBinarizer>(source));
    (void)readerFor(choice & 0x7F, hints)->decode(image, &hints);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    // First byte: bit 7 chooses image or row; the other bits pick hints. The second picks the reader.
    const DecodeHints hints = hintsFrom(data[0]);
    if (data[0] & 0x80)
        fuzzImage(data + 1, size - 1, hints);
    else
        fuzzRow(data + 1, size - 1, hints);
    return 0;
}
