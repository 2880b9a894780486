#include "barvik/aztec/AztecReader.h"

#include "barvik/aztec/AztecResultMetadata.h"
#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/aztec/detector/BullsEyeFinder.h"
#include "barvik/aztec/detector/Detector.h"
#include "barvik/core/DecodeSettings.h"

#include <memory>

namespace Barvik::Aztec {
namespace {

struct Reading {
    Common::DecoderResult decoded;
    Internal::AztecDetectorResult detected;
};

// Bull's-eyes the row scan may propose in one image; each costs a detection attempt.
constexpr int MAX_CANDIDATES = 24;

// Unmirrored, then mirrored.
template <typename Detect>
std::optional<Reading> detectAndDecode(Detect&& detect)
{
    const Internal::Decoder decoder;
    for (const bool isMirror : {false, true}) {
        if (std::optional<Internal::AztecDetectorResult> detected = detect(isMirror)) {
            if (std::optional<Common::DecoderResult> decoded = decoder.decode(*detected))
                return Reading{std::move(*decoded), std::move(*detected)};
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);

    const Common::BitMatrix* matrix = image.BlackMatrix();
    if (matrix == nullptr)
        return std::nullopt;

    Internal::Detector detector(*matrix);
    std::optional<Reading> reading = detectAndDecode([&](bool isMirror) { return detector.detect(isMirror); });
    if (!reading) {
        // The bull's-eye nearest the centre was not a readable symbol: try the others.
        for (const Internal::Detector::Point center :
             Internal::findBullsEyeCenters(*matrix, settings.tryHarder ? 1 : 3, MAX_CANDIDATES)) {
            reading = detectAndDecode([&](bool isMirror) { return detector.detectAt(center, isMirror); });
            if (reading)
                break;
        }
    }
    if (!reading)
        return std::nullopt;

    const ResultPoints& points = reading->detected.Points();
    for (const std::optional<ResultPoint>& point : points)
        settings.reportPoint(point);
    Result result(reading->decoded.Text(), reading->decoded.RawBytes(), points, BarcodeFormat::AZTEC);
    if (reading->decoded.byteSegments())
        result.putMetadata(ResultMetadataType::BYTE_SEGMENTS, *reading->decoded.byteSegments());
    if (reading->decoded.ECLevel())
        result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *reading->decoded.ECLevel());
    result.putMetadata(ResultMetadataType::AZTEC_EXTRA_METADATA,
                       std::make_shared<const AztecResultMetadata>(reading->detected.Compact(),
                                                                   reading->detected.NbDatablocks(),
                                                                   reading->detected.NbLayers()));
    return result;
}

} // namespace Barvik::Aztec
