#include "barvik/pdf417/PDF417Reader.h"

#include "barvik/common/HybridBinarizer.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/PDF417Common.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"
#include "barvik/pdf417/decoder/PDF417ScanningDecoder.h"
#include "barvik/pdf417/detector/Detector.h"
#include "barvik/pdf417/detector/SkewEstimate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Barvik::PDF417 {

namespace {

using Internal::Vertices;

// The horizontal distance of two points; absent when either point is.
std::optional<int> widthBetween(const std::optional<ResultPoint>& p1, const std::optional<ResultPoint>& p2)
{
    if (!p1 || !p2)
        return std::nullopt;
    return static_cast<int>(std::fabs(p1->X() - p2->X()));
}

// The start pattern is one codeword (17 modules) wide, the stop pattern 18 modules: the four
// guard-pattern widths scaled to a codeword. Terms of a pattern that was not found are left out.
std::vector<int> codewordWidthEstimates(const Vertices& p)
{
    std::vector<int> widths;
    const auto addWidth = [&widths](std::optional<int> width, int numerator, int denominator) {
        if (width)
            widths.push_back(*width * numerator / denominator);
    };
    addWidth(widthBetween(p[0], p[4]), 1, 1);
    addWidth(widthBetween(p[6], p[2]), PDF417Common::MODULES_IN_CODEWORD, PDF417Common::MODULES_IN_STOP_PATTERN);
    addWidth(widthBetween(p[1], p[5]), 1, 1);
    addWidth(widthBetween(p[7], p[3]), PDF417Common::MODULES_IN_CODEWORD, PDF417Common::MODULES_IN_STOP_PATTERN);
    return widths;
}

int getMinCodewordWidth(const Vertices& p)
{
    const std::vector<int> widths = codewordWidthEstimates(p);
    return widths.empty() ? INT_MAX : *std::min_element(widths.begin(), widths.end());
}

int getMaxCodewordWidth(const Vertices& p)
{
    const std::vector<int> widths = codewordWidthEstimates(p);
    return widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
}

// A borrowed matrix for the detector result; the bitmap keeps it alive.
std::shared_ptr<const Common::BitMatrix> borrow(const Common::BitMatrix* matrix)
{
    return std::shared_ptr<const Common::BitMatrix>(matrix, [](const Common::BitMatrix*) {});
}

} // namespace

namespace {

// Edge directions tried when the upright search finds nothing.
constexpr int SKEW_CANDIDATES = 3;
// Closer to upright than this, turning the image changes nothing the detection cares about.
constexpr float MIN_SKEW_DEGREES = 1.5f;

// What one detection pass over a matrix gave.
struct MatrixSearch {
    std::vector<Result> results;
    bool located = false;        // the detector found at least one symbol outline
    bool sawShortPattern = false; // a chance guard pattern too short for a symbol ended a search
};

MatrixSearch decodeMatrix(const Common::BitMatrix& blackMatrix, bool multiple, bool skipShortPatterns = false)
{
    MatrixSearch search;
    const Internal::PDF417DetectorResult detectorResult =
        Internal::Detector::detect(borrow(&blackMatrix), multiple, skipShortPatterns);
    search.located = !detectorResult.Points().empty();
    search.sawShortPattern = detectorResult.SawShortPattern();
    const bool turned = &detectorResult.Bits() != &blackMatrix;
    for (const Vertices& points : detectorResult.Points()) {
        std::optional<Common::DecoderResult> decoderResult = Internal::PDF417ScanningDecoder::decode(
            detectorResult.Bits(), points[4], points[5], points[6], points[7], getMinCodewordWidth(points),
            getMaxCodewordWidth(points));
        if (!decoderResult)
            continue;
        Result result(decoderResult->Text(), decoderResult->RawBytes(), ResultPoints(points.begin(), points.end()),
                      BarcodeFormat::PDF_417);
        if (decoderResult->ECLevel())
            result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *decoderResult->ECLevel());
        if (const auto* metadata = std::any_cast<std::shared_ptr<const PDF417ResultMetadata>>(&decoderResult->Other()))
            result.putMetadata(ResultMetadataType::PDF417_EXTRA_METADATA, *metadata);
        if (turned)
            result.putMetadata(ResultMetadataType::ORIENTATION, 180);
        search.results.push_back(std::move(result));
        if (!multiple)
            break;
    }
    return search;
}

// The detection as specified, then two fallbacks that run only when it found nothing. A fallback
// is skipped where it provably repeats a search already done: the search for every symbol starts
// as the search for one does, so it locates nothing where that located nothing; and looking past
// short patterns changes nothing where no search met one.
std::vector<Result> searchMatrix(const Common::BitMatrix& blackMatrix, bool multiple, bool tryHarder)
{
    MatrixSearch first = decodeMatrix(blackMatrix, multiple);
    std::vector<Result> results = std::move(first.results);
    bool sawShortPattern = first.sawShortPattern;
    // The single search stops at the first pair of guard patterns, which may belong to something
    // else than a symbol: try every one found.
    if (results.empty() && !multiple && first.located) {
        MatrixSearch every = decodeMatrix(blackMatrix, true);
        results = std::move(every.results);
        sawShortPattern |= every.sawShortPattern;
    }
    // A chance match too short to be a symbol ends the search for a guard pattern; look past it
    // (a scan of every probe row, so only when trying harder).
    if (results.empty() && tryHarder && sawShortPattern)
        results = decodeMatrix(blackMatrix, true, true).results;
    if (!multiple && results.size() > 1)
        results.erase(results.begin() + 1, results.end());
    return results;
}

// Symbols turned too far for the row-by-row search: the image is turned back along each of its
// dominant edge directions and searched again. Result points are mapped back into the image.
std::vector<Result> decodeSkewed(const BinaryBitmap& image, bool multiple)
{
    const std::shared_ptr<Common::LuminanceSource>& source = image.binarizer().LuminanceSource();
    if (!source)
        return {};
    for (float angle : Internal::dominantEdgeAngles(*source, SKEW_CANDIDATES)) {
        if (angle > 90.0f)
            angle -= 180.0f;
        if (std::fabs(angle) < MIN_SKEW_DEGREES)
            continue;
        BinaryBitmap rotated(std::make_unique<Common::HybridBinarizer>(Internal::rotatedSource(*source, angle)));
        const Common::BitMatrix* blackMatrix = rotated.BlackMatrix();
        if (blackMatrix == nullptr)
            continue;
        std::vector<Result> results = searchMatrix(*blackMatrix, multiple, true);
        if (results.empty())
            continue;
        const Internal::RotationMapping mapping = Internal::rotationMapping(*source, angle);
        for (Result& result : results) {
            const bool turned = result.metadataValue<int>(ResultMetadataType::ORIENTATION).value_or(0) == 180;
            for (std::optional<ResultPoint>& point : result.resultPoints()) {
                if (!point)
                    continue;
                float x = point->X();
                float y = point->Y();
                if (turned) {
                    x = static_cast<float>(blackMatrix->Width() - 1) - x;
                    y = static_cast<float>(blackMatrix->Height() - 1) - y;
                }
                point = ResultPoint(mapping.sourceX(x, y), mapping.sourceY(x, y));
            }
            const int orientation = static_cast<int>(std::lround(angle)) + (turned ? 180 : 0);
            result.putMetadata(ResultMetadataType::ORIENTATION, (orientation % 360 + 360) % 360);
        }
        return results;
    }
    return {};
}

} // namespace

std::vector<Result> PDF417Reader::decode(BinaryBitmap& image, bool multiple, bool tryHarder)
{
    const Common::BitMatrix* blackMatrix = image.BlackMatrix();
    if (blackMatrix == nullptr)
        return {};
    std::vector<Result> results = searchMatrix(*blackMatrix, multiple, tryHarder);
    if (results.empty() && tryHarder)
        results = decodeSkewed(image, multiple);
    return results;
}

std::optional<Result> PDF417Reader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);
    try {
        std::vector<Result> results = decode(image, false, settings.tryHarder);
        if (results.empty())
            return std::nullopt;
        return std::move(results.front());
    } catch (const ArgumentException&) {
        return std::nullopt;
    } catch (const ArithmeticException&) {
        return std::nullopt;
    }
}

std::optional<std::vector<Result>> PDF417Reader::decodeMultiple(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);
    try {
        std::vector<Result> results = decode(image, true, settings.tryHarder);
        if (results.empty())
            return std::nullopt;
        return results;
    } catch (const ArgumentException&) {
        return std::nullopt;
    } catch (const ArithmeticException&) {
        return std::nullopt;
    }
}

} // namespace Barvik::PDF417
