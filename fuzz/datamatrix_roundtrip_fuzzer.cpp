// Encode -> decode round trip: arbitrary text, shape, size limits and default encodation through
// the Data Matrix writer, read back by the Data Matrix decoder. Aborts when an accepted text does
// not come back unchanged (invalid UTF-8 comes back as U+FFFD), or when anything but the writer's
// ArgumentException escapes.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/TextCodec.h"
#include "barvik/core/Dimension.h"
#include "barvik/core/Exceptions.h"
#include "barvik/datamatrix/DataMatrixWriter.h"
#include "barvik/datamatrix/decoder/Decoder.h"
#include "barvik/datamatrix/encoder/SymbolShapeHint.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Barvik;
using Barvik::Datamatrix::Encoder::SymbolShapeHint;

namespace {

// Longer texts fit no symbol; they only slow the search down.
constexpr size_t MAX_TEXT = 3200;

[[noreturn]] void fail(const char* what, size_t length)
{
    std::fprintf(stderr, "round trip failed: %s (text of %zu bytes)\n", what, length);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size - 4 > MAX_TEXT)
        return 0;
    const int encodation = data[0] % 6;
    const auto shape = static_cast<SymbolShapeHint>(data[1] % 3);
    const int minSide = (data[2] & 0x0F) * 10;
    const int maxSide = (data[3] & 0x0F) == 0 ? 0 : (data[3] & 0x0F) * 10 + 8;
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);

    EncodeHints hints{{EncodeHintType::DATA_MATRIX_DEFAULT_ENCODATION, encodation},
                      {EncodeHintType::DATA_MATRIX_SHAPE, shape}};
    if (minSide > 0)
        hints[EncodeHintType::MIN_SIZE] = Dimension(minSide, minSide / 2);
    if (maxSide > 0)
        hints[EncodeHintType::MAX_SIZE] = Dimension(maxSide, maxSide);

    Common::BitMatrix matrix(1);
    try {
        matrix = Datamatrix::DataMatrixWriter().encode(text, BarcodeFormat::DATA_MATRIX, 0, 0, &hints);
    } catch (const ArgumentException&) {
        return 0; // empty, too long for the allowed sizes, or a character X12/EDIFACT lacks
    }
    const auto result = Datamatrix::Internal::Decoder().decode(matrix);
    if (!result || !result->Text())
        fail("the written symbol does not decode", text.size());
    const std::span<const uint8_t> bytes(data + 4, size - 4);
    const std::string expected = Common::decodeBytes(bytes, "UTF-8").value_or(std::string());
    if (*result->Text() != expected)
        fail("the text read back differs", text.size());
    return 0;
}
