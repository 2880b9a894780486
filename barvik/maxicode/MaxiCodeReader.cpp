#include "barvik/maxicode/MaxiCodeReader.h"

#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Exceptions.h"
#include "barvik/maxicode/decoder/Decoder.h"
#include "barvik/maxicode/detector/BullseyeFinder.h"
#include "barvik/maxicode/detector/Detector.h"

namespace Barvik::Maxicode {

namespace {

// Bull's-eyes the quick path tries per image.
constexpr int QUICK_CANDIDATES = 2;

Result toResult(const Common::DecoderResult& decoderResult, ResultPoints points)
{
    Result result(decoderResult.Text(), decoderResult.RawBytes(), std::move(points), BarcodeFormat::MAXICODE);
    if (decoderResult.ECLevel())
        result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *decoderResult.ECLevel());
    return result;
}

} // namespace

MaxiCodeReader::MaxiCodeReader() : decoder_(std::make_unique<Internal::Decoder>()) {}

MaxiCodeReader::~MaxiCodeReader() = default;

std::optional<Result> MaxiCodeReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    DecodeSettings settings;
    try {
        settings = DecodeSettings::from(hints);
    } catch (const ArgumentException&) {
        return std::nullopt; // a hint of the wrong type: a decode never raises
    }
    const Common::BitMatrix* blackMatrix = image.BlackMatrix();
    if (blackMatrix == nullptr)
        return std::nullopt;

    if (settings.pureBarcode) {
        if (const std::optional<Common::BitMatrix> bits = extractPureBits(*blackMatrix)) {
            if (const std::optional<Common::DecoderResult> decoderResult = decoder_->decode(*bits))
                return toResult(*decoderResult, NO_POINTS);
        }
        if (!settings.tryHarder)
            return std::nullopt;
    }

    // Photographs: bull's-eye candidates, each sampled and decoded until one reads. The quick path
    // only looks where a cheap row scan saw a bull's-eye; trying harder searches every row first.
    const Internal::Detector detector(*image.binarizer().LuminanceSource(), *blackMatrix);
    ResultPoints corners;
    std::optional<Common::DecoderResult> decoderResult;
    if (settings.tryHarder)
        decoderResult = detector.detectAndDecode(*decoder_, corners);
    if (!decoderResult) {
        // Trying harder, this is a second opinion: the quick scan's stricter checks place the
        // centre of a clean bull's-eye better than the average over every row that crossed it.
        const std::vector<Internal::BullseyeCandidate> candidates =
            Internal::BullseyeFinder::findQuick(*blackMatrix, QUICK_CANDIDATES);
        if (!candidates.empty())
            decoderResult = detector.detectAndDecode(*decoder_, corners, candidates);
    }
    if (!decoderResult)
        return std::nullopt;
    return toResult(*decoderResult, std::move(corners));
}

std::optional<Common::BitMatrix> MaxiCodeReader::extractPureBits(const Common::BitMatrix& image)
{
    const std::optional<std::array<int, 4>> enclosingRectangle = image.getEnclosingRectangle();
    if (!enclosingRectangle)
        return std::nullopt;
    const auto [left, top, width, height] = *enclosingRectangle;

    // Sample each module at its centre; odd rows are shifted right by half a module, following
    // the hexagonal grid. The sums stay far below 2^31 for any image a source accepts.
    Common::BitMatrix bits(MATRIX_WIDTH, MATRIX_HEIGHT);
    for (int y = 0; y < MATRIX_HEIGHT; ++y) {
        const int iy = top + (y * height + height / 2) / MATRIX_HEIGHT;
        for (int x = 0; x < MATRIX_WIDTH; ++x) {
            const int ix = left + (x * width + width / 2 + ((y % 2) * width) / 2) / MATRIX_WIDTH;
            if (image.get(ix, iy))
                bits.set(x, y);
        }
    }
    return bits;
}

} // namespace Barvik::Maxicode
