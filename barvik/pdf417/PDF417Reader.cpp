#include "barvik/pdf417/PDF417Reader.h"

#include "barvik/core/Exceptions.h"
#include "barvik/pdf417/PDF417Common.h"
#include "barvik/pdf417/PDF417ResultMetadata.h"
#include "barvik/pdf417/decoder/PDF417ScanningDecoder.h"
#include "barvik/pdf417/detector/Detector.h"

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

std::vector<Result> PDF417Reader::decode(BinaryBitmap& image, bool multiple)
{
    std::vector<Result> results;
    const Common::BitMatrix* blackMatrix = image.BlackMatrix();
    if (blackMatrix == nullptr)
        return results;
    const Internal::PDF417DetectorResult detectorResult = Internal::Detector::detect(borrow(blackMatrix), multiple);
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
        results.push_back(std::move(result));
        if (!multiple)
            break;
    }
    return results;
}

std::optional<Result> PDF417Reader::decode(BinaryBitmap& image, const DecodeHints* /*hints*/)
{
    try {
        std::vector<Result> results = decode(image, false);
        if (results.empty())
            return std::nullopt;
        return std::move(results.front());
    } catch (const ArgumentException&) {
        return std::nullopt;
    } catch (const ArithmeticException&) {
        return std::nullopt;
    }
}

std::optional<std::vector<Result>> PDF417Reader::decodeMultiple(BinaryBitmap& image, const DecodeHints* /*hints*/)
{
    try {
        std::vector<Result> results = decode(image, true);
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
