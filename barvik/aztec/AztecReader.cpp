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

// Unmirrored, then mirrored; with `resample`, each detection at the other scales too.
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
    }
    return std::nullopt;
}

// The row scan's bull's-eyes, looked for once per binarized image and only when needed.
class Candidates {
public:
    Candidates(const Common::BitMatrix& matrix, bool tryHarder) : matrix_(&matrix), tryHarder_(tryHarder) {}
    const std::vector<Internal::BullsEyeCandidate>& get()
    {
        if (!found_)
            found_ = Internal::findBullsEyeCenters(*matrix_, tryHarder_ ? 1 : 3, MAX_CANDIDATES);
        return *found_;
    }

private:
    const Common::BitMatrix* matrix_;
    bool tryHarder_;
    std::optional<std::vector<Internal::BullsEyeCandidate>> found_;
};

// The symbol nearest the centre, then those at the other bull's-eyes, each measured by walking
// its rings and then from its ring edges.
std::optional<Reading> readMatrix(const Common::BitMatrix& matrix, Candidates& candidates)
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
    for (const Internal::BullsEyeCandidate& candidate : candidates.get()) {
        // Rings tested half a module inside their corners, whatever the module size.
        const int inset = std::max(1, static_cast<int>(candidate.moduleSize / 2.0f));
        reading = detectAndDecode(
            detector, true, [&](bool isMirror) { return detector.detectAt(candidate.center, isMirror, inset); });
        // The bull's-eye measured from its ring edges.
        if (!reading)
            reading = detectAndDecode(detector, true, [&](bool isMirror) {
                return detector.detectFitted(candidate.center, candidate.moduleSize, isMirror);
            });
        if (reading)
            return reading;
    }
    return std::nullopt;
}

// Second attempts for symbols seen at an angle: the bull's-eye measured as a quadrilateral, and
// every detection whose mode message reads sampled again between the symbol's outer edges.
std::optional<Reading> readAtAngle(const Common::BitMatrix& matrix, Candidates& candidates)
{
    Internal::Detector detector(matrix);
    const Internal::Decoder decoder;
    const auto decodeEither = [&](std::optional<Internal::AztecDetectorResult> detected) -> std::optional<Reading> {
        if (!detected)
            return std::nullopt;
        if (std::optional<Common::DecoderResult> decoded = decoder.decode(*detected))
            return Reading{std::move(*decoded), std::move(*detected)};
        if (std::optional<Internal::AztecDetectorResult> again = detector.resampleFromOutline()) {
            if (std::optional<Common::DecoderResult> decoded = decoder.decode(*again))
                return Reading{std::move(*decoded), std::move(*again)};
        }
        return std::nullopt;
    };
    for (const bool isMirror : {false, true}) {
        if (std::optional<Reading> reading = decodeEither(detector.detect(isMirror)))
            return reading;
    }
    for (const Internal::BullsEyeCandidate& candidate : candidates.get()) {
        const int inset = std::max(1, static_cast<int>(candidate.moduleSize / 2.0f));
        for (const bool isMirror : {false, true}) {
            if (std::optional<Reading> reading = decodeEither(detector.detectQuad(candidate.center, candidate.moduleSize, isMirror)))
                return reading;
            if (std::optional<Reading> reading = decodeEither(detector.detectAt(candidate.center, isMirror, inset)))
                return reading;
            if (std::optional<Reading> reading =
                    decodeEither(detector.detectFitted(candidate.center, candidate.moduleSize, isMirror)))
                return reading;
        }
    }
    return std::nullopt;
}

std::optional<Reading> readBinarized(const Common::BitMatrix& matrix, bool tryHarder)
{
    Candidates candidates(matrix, tryHarder);
    std::optional<Reading> reading = readMatrix(matrix, candidates);
    if (!reading)
        reading = readAtAngle(matrix, candidates);
    return reading;
}

// Pixels within this distance make the window of the local thresholding: a few modules of the
// sizes photographs show.
constexpr int LOCAL_THRESHOLD_RADIUS = 12;

} // namespace

std::optional<Result> AztecReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);

    const Common::BitMatrix* matrix = image.BlackMatrix();
    if (matrix == nullptr)
        return std::nullopt;

    Candidates candidates(*matrix, settings.tryHarder);
    std::optional<Reading> reading = readMatrix(*matrix, candidates);
    // Everything below runs only when the first binarization gave no symbol.
    if (!reading)
        reading = readAtAngle(*matrix, candidates);
    if (!reading && settings.tryHarder) {
        // One threshold for the whole image keeps blurred ring edges the block-wise one loses.
        if (const Common::BitMatrix* fallback = image.FallbackBlackMatrix())
            reading = readBinarized(*fallback, true);
        const Common::LuminanceSource& source = *image.binarizer().LuminanceSource();
        // Faint symbols, below the block-wise binarizer's minimum contrast.
        if (!reading)
            reading = readBinarized(Common::thresholdLocally(source, 1, LOCAL_THRESHOLD_RADIUS), true);
        // Modules of two pixels or less, thresholded on a grid twice as fine.
        if (!reading) {
            reading = readBinarized(Common::thresholdLocally(source, 2, LOCAL_THRESHOLD_RADIUS), true);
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
