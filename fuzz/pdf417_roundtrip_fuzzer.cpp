// Encode -> decode round trip: arbitrary text, compaction, error-correction level, column count,
// compact form and character set through the PDF417 writer, read back by the PDF417 reader from
// the unscaled matrix. Aborts when an accepted text does not come back unchanged, or when anything
// but the writer's exceptions escapes.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/HybridBinarizer.h"
#include "barvik/common/LeafLoop.h"
#include "barvik/common/RGBLuminanceSource.h"
#include "barvik/core/Exceptions.h"
#include "barvik/core/WriterException.h"
#include "barvik/pdf417/PDF417Reader.h"
#include "barvik/pdf417/PDF417Writer.h"
#include "barvik/pdf417/encoder/Compaction.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Barvik;
using Barvik::PDF417::Internal::Compaction;
using Barvik::PDF417::Internal::Dimensions;

namespace {

// Longer texts make tall symbols whose image costs more than the search gains.
constexpr size_t MAX_TEXT = 600;
constexpr int MAX_COLUMNS = 8;
constexpr std::array<const char*, 4> CHARSETS{nullptr, "UTF-8", "ISO-8859-1", "Shift_JIS"};

[[noreturn]] void fail(const char* what, size_t length)
{
    std::fprintf(stderr, "round trip failed: %s (text of %zu bytes)\n", what, length);
    std::abort();
}

BARVIK_LEAF_LOOP BinaryBitmap bitmapOf(const Common::BitMatrix& matrix)
{
    std::vector<uint8_t> greys(static_cast<size_t>(matrix.Width()) * static_cast<size_t>(matrix.Height()), 255);
    for (int y = 0; y < matrix.Height(); ++y)
        for (int x = 0; x < matrix.Width(); ++x)
            if (matrix.get(x, y))
                greys[static_cast<size_t>(y) * static_cast<size_t>(matrix.Width()) + static_cast<size_t>(x)] = 0;
    return BinaryBitmap(std::make_unique<Common::HybridBinarizer>(
        Common::RGBLuminanceSource::fromLuminances(std::move(greys), matrix.Width(), matrix.Height())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size - 3 > MAX_TEXT)
        return 0;
    // Byte 0: compaction (bits 0-1), compact form (bit 2), character set (bits 3-4), no ECI
    // (bit 5). Byte 1: error-correction level (modulo 9). Byte 2: the most columns allowed
    // (1 ... 8). The rest: the text.
    const auto compaction = static_cast<Compaction>(data[0] & 3);
    const char* charset = CHARSETS[(data[0] >> 3) & 3];
    const int level = data[1] % 9;
    const int columns = 1 + data[2] % MAX_COLUMNS;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    EncodeHints hints{{EncodeHintType::PDF417_COMPACTION, compaction},
                      {EncodeHintType::ERROR_CORRECTION, level},
                      {EncodeHintType::PDF417_DIMENSIONS, Dimensions(1, columns, 3, 90)},
                      {EncodeHintType::MARGIN, 10},
                      {EncodeHintType::PDF417_COMPACT, (data[0] & 4) != 0}};
    if (charset != nullptr)
        hints[EncodeHintType::CHARACTER_SET] = charset;
    if (data[0] & 0x20)
        hints[EncodeHintType::DISABLE_ECI] = true;

    // The writer turns a symbol whose shape differs from the requested one; one of a wide and a
    // tall request gives it upright.
    std::optional<Result> result;
    for (const int height : {0, 1}) {
        try {
            BinaryBitmap bitmap = bitmapOf(PDF417::PDF417Writer().encode(text, BarcodeFormat::PDF_417, 0, height, &hints));
            result = PDF417::PDF417Reader().decode(bitmap, nullptr);
        } catch (const WriterException&) {
            return 0; // not representable in the character set or the compaction, or too long
        } catch (const ArgumentException&) {
            return 0; // empty, or no layout within the allowed columns and rows
        }
        if (result)
            break;
    }
    if (!result || !result->Text())
        fail("the written symbol does not decode", text.size());
    // Without its ECI designator the bytes read back as ISO-8859-1: a text in another character
    // set, or beyond ASCII in the writer's default code page 437, comes back changed.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const bool designated = (data[0] & 0x20) == 0 || (charset == nullptr && ascii);
    if (designated && *result->Text() != text)
        fail("the text read back differs", text.size());
    return 0;
}
