#include "barvik/aztec/AztecReader.h"

#include "barvik/aztec/AztecResultMetadata.h"
#include "barvik/aztec/decoder/Decoder.h"
#include "barvik/aztec/detector/BullsEyeFinder.h"
#include "barvik/aztec/detector/Detector.h"
#include "barvik/common/LocalThreshold.h"
#include "barvik/core/DecodeSettings.h"

#include <algorithm>
#include <array>
#include <memory>

namespace Barvik::Aztec {
namespace {

struct Reading {
    Common::DecoderResult decoded;
    Internal::AztecDetectorResult detected;
};

// Bull's-eyes the row scan may propose in one image; each costs a detection attempt.
constexpr int MAX_CANDIDATES = 24;

// Scales and turns (radians) tried when a symbol whose mode message reads does not decode: the
// bull's-eye is measured to whole pixels, an error that grows with the distance from the centre.
constexpr std::array<float, 5> RESAMPLING_SCALES{1.0f, 1.025f, 0.975f, 1.05f, 0.95f};
constexpr std::array<float, 5> RESAMPLING_ANGLES{0.0f, 0.015f, -0.015f, 0.03f, -0.03f};

// Unmirrored, then mirrored; with `resample`, each detection at the other scales and between its
// outer edges too.
template <typename Detect>
std::optional<Reading> detectAndDecode(Internal::Detector& detector, bool resample, Detect&& detect)
{
    const Internal::Decoder decoder;
    for (const bool isMirror : {false, true}) {
        std::optional<Internal::AztecDetectorResult> detected = detect(isMirror);
        if (!detected)
            continue;
        if (std::optional<Common::DecoderResult> decoded = decoder.decode(*detected))
            return Reading{std::move(*decoded), std::move(*detected)};
        if (!resample)
            continue;
        for (const float angle : RESAMPLING_ANGLES) {
            for (const float scale : RESAMPLING_SCALES) {
                if (angle == 0.0f && scale == 1.0f)
                    continue; // as detected
                if (std::optional<Internal::AztecDetectorResult> again = detector.resample(scale, angle)) {
                    if (std::optional<Common::DecoderResult> decoded = decoder.decode(*again))
                        return Reading{std::move(*decoded), std::move(*again)};
                }
            }
        }
        // Large symbols seen at an angle drift away from a grid set by the bull's-eye alone.
        if (std::optional<Internal::AztecDetectorResult> again = detector.resampleFromOutline()) {
            if (std::optional<Common::DecoderResult> decoded = decoder.decode(*again))
                return Reading{std::move(*decoded), std::move(*again)};
        }
    }
    return std::nullopt;
}

// The symbol nearest the centre, then those at the other bull's-eyes, each measured by walking
// its rings and then from its ring edges.
std::optional<Reading> readMatrix(const Common::BitMatrix& matrix, bool tryHarder)
{
    Internal::Detector detector(matrix);
    const auto detectFromCentre = [&](bool isMirror) { return detector.detect(isMirror); };
    std::optional<Reading> reading = detectAndDecode(detector, false, detectFromCentre);
    // What follows runs only when the symbol nearest the centre was not read as it was found.
    if (!reading)
        reading = detectAndDecode(detector, true, detectFromCentre);
    if (reading)
        return reading;
    // The bull's-eye nearest the centre was not a readable symbol: try the others.
    const auto readAt = [&](const Internal::BullsEyeCandidate& candidate) {
        // Rings tested half a module inside their corners, whatever the module size.
        const int inset = std::max(1, static_cast<int>(candidate.moduleSize / 2.0f));
        std::optional<Reading> found = detectAndDecode(
            detector, true, [&](bool isMirror) { return detector.detectAt(candidate.center, isMirror, inset); });
        // The bull's-eye measured from its ring edges, as a square and then as a quadrilateral.
        if (!found)
            found = detectAndDecode(detector, true, [&](bool isMirror) {
                return detector.detectFitted(candidate.center, candidate.moduleSize, isMirror);
            });
        if (!found)
            found = detectAndDecode(detector, true, [&](bool isMirror) {
                return detector.detectQuad(candidate.center, candidate.moduleSize, isMirror);
            });
        return found;
    };
    const int rowStep = tryHarder ? 1 : 3;
    const std::vector<Internal::BullsEyeCandidate> candidates =
        Internal::findBullsEyeCenters(matrix, rowStep, MAX_CANDIDATES);
    for (const Internal::BullsEyeCandidate& candidate : candidates) {
        if ((reading = readAt(candidate)))
            return reading;
    }
    // Bull's-eyes whose centre module blur has thinned, where the pattern was not found as it is.
    if (!tryHarder)
        return std::nullopt;
    for (const Internal::BullsEyeCandidate& candidate :
         Internal::findBullsEyeCenters(matrix, rowStep, MAX_CANDIDATES, true)) {
        const bool tried = std::any_of(candidates.begin(), candidates.end(), [&](const Internal::BullsEyeCandidate& c) {
            return c.center.X == candidate.center.X && c.center.Y == candidate.center.Y;
        });
        if (!tried && (reading = readAt(candidate)))
            return reading;
    }
    return std::nullopt;
}

// Pixels within this distance make the window of the local thresholding: a few modules of the
// sizes photographs show.
constexpr int LOCAL_THRESHOLD_RADIUS = BinaryBitmap::LOCAL_THRESHOLD_RADIUS;
// Frames up to VGA size are also read at twice their resolution.
constexpr int MAX_ENLARGED_PIXELS = 640 * 480;

} // namespace

std::optional<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);

    const Common::BitMatrix* matrix = image.BlackMatrix();
    if (matrix == nullptr)
        return std::nullopt;

    std::optional<Reading> reading = readMatrix(*matrix, settings.tryHarder);
    // Other binarizations only when the first one gave no symbol.
    if (!reading && settings.tryHarder) {
        // One threshold for the whole image keeps blurred ring edges the block-wise one loses.
        if (const Common::BitMatrix* fallback = image.FallbackBlackMatrix())
            reading = readMatrix(*fallback, true);
        const Common::LuminanceSource& source = *image.binarizer().LuminanceSource();
        // Faint symbols, below the block-wise binarizer's minimum contrast.
        if (!reading)
            reading = readMatrix(image.LocalBlackMatrix(), true);
        // Modules of a few pixels measured to half a pixel, on small frames where that is cheap.
        if (!reading && source.Width() * source.Height() <= MAX_ENLARGED_PIXELS) {
            reading = readMatrix(Common::thresholdLocallyEnlarged(source, LOCAL_THRESHOLD_RADIUS), true);
            if (reading) {
                ResultPoints points = reading->detected.Points();
                for (std::optional<ResultPoint>& point : points) {
                    if (point)
                        point = ResultPoint(point->X() / 2.0f, point->Y() / 2.0f);
                }
                reading->detected.setPoints(std::move(points));
            }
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
