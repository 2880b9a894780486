// Encode -> decode round trip: arbitrary text and options through the QR encoder and writer, read
// back by the QR decoder. Aborts when an accepted text does not come back unchanged, when the
// scaled matrix does not show the modules, or when anything but WriterException escapes.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/TextCodec.h"
#include "barvik/core/WriterException.h"
#include "barvik/qrcode/QRCodeWriter.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/encoder/Encoder.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Barvik;
using Barvik::QrCode::Internal::ErrorCorrectionLevel;

namespace {

constexpr std::array<const char*, 10> CHARSETS{
    nullptr, "UTF-8", "Shift_JIS", "ISO-8859-4", "UTF-16BE", "windows-1252", "ISO-8859-16", "GB18030", "EUC-KR", "NOPE",
};
constexpr std::array<const ErrorCorrectionLevel*, 4> LEVELS{&ErrorCorrectionLevel::L, &ErrorCorrectionLevel::M,
                                                            &ErrorCorrectionLevel::Q, &ErrorCorrectionLevel::H};
// Longer texts cannot fit version 40 anyway; they only slow the search down.
constexpr size_t MAX_TEXT = 3000;

[[noreturn]] void fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "round trip failed: %s (text of %zu bytes)\n", what, text.size());
    std::abort();
}

// Readers may hand CR LF back as LF.
std::string normaliseLineEnds(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

Common::BitMatrix toBitMatrix(const QrCode::Internal::ByteMatrix& modules)
{
    Common::BitMatrix bits(modules.Width(), modules.Height());
    for (int y = 0; y < modules.Height(); ++y)
        for (int x = 0; x < modules.Width(); ++x)
            if (modules.get(x, y) == 1)
                bits.set(x, y);
    return bits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size - 3 > MAX_TEXT)
        return 0;
    // Byte 0: level (bits 0-1), DISABLE_ECI (bit 2), character set (bits 3-7, modulo the list).
    // Byte 1: requested size in 8-pixel steps. Byte 2: margin. The rest: the text.
    const ErrorCorrectionLevel& level = *LEVELS[data[0] & 3];
    const bool disableEci = (data[0] & 4) != 0;
    const char* charset = CHARSETS[(data[0] >> 3) % CHARSETS.size()];
    const int requestedSize = data[1] * 8;
    const int margin = data[2] % 16 - 2; // negative margins count as 0
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);

    EncodeHints hints{{EncodeHintType::MARGIN, margin}};
    if (charset != nullptr)
        hints[EncodeHintType::CHARACTER_SET] = charset;
    if (disableEci)
        hints[EncodeHintType::DISABLE_ECI] = true;

    QrCode::Internal::QRCode code;
    try {
        code = QrCode::Internal::Encoder::encode(text, level, &hints);
    } catch (const WriterException&) {
        return 0; // too long, not UTF-8, or not representable: refused, never substituted
    }

    // The writer's scaling: the modules land in the requested size, centred.
    const int quietZone = margin < 0 ? 0 : margin;
    const Common::BitMatrix scaled = QrCode::QRCodeWriter::renderResult(code, requestedSize, requestedSize, quietZone);
    const auto& modules = *code.Matrix();
    const int padded = modules.Width() + 2 * quietZone;
    const int multiple = std::max(requestedSize, padded) / padded;
    const int offset = (scaled.Width() - modules.Width() * multiple) / 2;
    if (scaled.Width() != std::max(requestedSize, padded) || scaled.Height() != scaled.Width() || offset < quietZone)
        fail("scaled size", text);
    for (int y = 0; y < modules.Height(); ++y)
        for (int x = 0; x < modules.Width(); ++x)
            if (scaled.get(offset + x * multiple, offset + y * multiple) != (modules.get(x, y) == 1) ||
                scaled.get(offset + (x + 1) * multiple - 1, offset + (y + 1) * multiple - 1) != (modules.get(x, y) == 1))
                fail("scaled module", text);

    // Read it back, telling the reader the character set when no designator says it.
    Common::BitMatrix bits = toBitMatrix(modules);
    const std::string encoding = charset != nullptr ? charset : "ISO-8859-1";
    const auto result = QrCode::Internal::Decoder().decode(bits, std::optional<std::string>(encoding));
    if (!result || !result->Text())
        fail("not decoded", text);
    // Only texts the character set itself carries without loss can come back identical (legacy
    // tables map a few characters one way only).
    const auto bytes = Common::encodeText(text, encoding);
    const auto back = bytes ? Common::decodeBytes(*bytes, encoding) : std::nullopt;
    if (back && *back == text && *result->Text() != text && *result->Text() != normaliseLineEnds(text))
        fail("text differs", text);
    return 0;
}
