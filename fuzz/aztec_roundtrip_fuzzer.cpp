// Encode -> decode round trip: arbitrary bytes, error-correction percentages and layer counts
// through the Aztec writer, read back by the Aztec decoder at module level. Aborts when an
// accepted text does not come back unchanged, or when anything but the writer's documented
// errors escapes.

#include "barvik/aztec/AztecDetectorResult.h"
#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/aztec/encoder/Encoder.h"
#include "barvik/common/Utf8.h"
#include "barvik/core/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

using namespace Barvik;
using namespace Barvik::Aztec::Internal;

namespace {

// Longer texts cannot fit the largest symbol; they would only slow the search down.
constexpr size_t MAX_TEXT = 8000;

[[noreturn]] void fail(const char* what, size_t size)
{
    std::fprintf(stderr, "round trip failed: %s (text of %zu bytes)\n", what, size);
    std::abort();
}

bool isDocumentedError(std::string_view message)
{
    return message == "Data too large for an Aztec code" || message == "Data to large for user specified layer" ||
           message.starts_with("Illegal value ") || message == "The error correction percentage must not be negative";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size - 3 > MAX_TEXT)
        return 0;
    // Byte 0: error-correction percentage - 10 (so -10 ... 245). Byte 1: layers - 40 (-40 ... 215,
    // mostly 0 = automatic). The rest: the text.
    const int eccPercent = static_cast<int>(data[0]) - 10;
    const int layers = data[1] < 128 ? 0 : static_cast<int>(data[1]) - 168;
    const std::span<const uint8_t> text(data + 2, size - 2);

    AztecCode code;
    try {
        code = Encoder::encode(text, eccPercent, layers);
    } catch (const ArgumentException& e) {
        if (!isDocumentedError(e.what()))
            fail(e.what(), text.size());
        return 0;
    }
    const AztecDetectorResult detected(*code.Matrix(), {}, code.isCompact(), code.CodeWords(), code.Layers());
    const auto result = Decoder().decode(detected);
    if (!result || !result->Text())
        fail("no result", text.size());
    std::string expected;
    for (const uint8_t byte : text)
        Common::appendUtf8(expected, byte);
    if (*result->Text() != expected)
        fail("wrong text", text.size());
    return 0;
}
