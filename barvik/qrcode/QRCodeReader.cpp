#include "barvik/qrcode/QRCodeReader.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/SupportClass.h"
#include "barvik/qrcode/decoder/Decoder.h"
#include "barvik/qrcode/decoder/QRCodeDecoderMetaData.h"
#include "barvik/qrcode/detector/Detector.h"
#include "barvik/qrcode/detector/ExhaustiveDetector.h"
#include "barvik/qrcode/detector/FloatToInt.h"

#include <cmath>

namespace Barvik::QrCode {

namespace {

// The largest QR symbol (version 40) is 177 modules wide.
constexpr int MAX_DIMENSION = 177;

// Module size from the top-left finder pattern: the diagonal from its outer corner crosses
// dark, light, dark (centre), light, dark, five changes in 7 modules.
std::optional<float> moduleSizeAt(const std::array<int, 2>& leftTopBlack, const Common::BitMatrix& image)
{
    const int height = image.Height();
    const int width = image.Width();
    int x = leftTopBlack[0];
    int y = leftTopBlack[1];
    bool inBlack = true;
    int transitions = 0;
    while (x < width && y < height) {
        if (inBlack != image.get(x, y)) {
            if (++transitions == 5)
                break;
            inBlack = !inBlack;
        }
        ++x;
        ++y;
    }
    if (x == width || y == height)
        return std::nullopt;
    return static_cast<float>(x - leftTopBlack[0]) / 7.0f;
}

// Round half to even, for the module count of the pure-barcode grid.
std::optional<int> roundHalfEven(float value)
{
    return Internal::truncateToInt(std::nearbyint(value));
}

} // namespace

QRCodeReader::QRCodeReader() : decoder_(std::make_unique<Internal::Decoder>()) {}

QRCodeReader::~QRCodeReader() = default;

std::optional<Result> QRCodeReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    try {
        const DecodeSettings settings = DecodeSettings::from(hints);
        const Common::BitMatrix* blackMatrix = image.BlackMatrix();
        if (blackMatrix == nullptr)
            return std::nullopt;

        std::optional<Common::DecoderResult> decoderResult;
        ResultPoints points;
        if (settings.pureBarcode) {
            std::optional<Common::BitMatrix> bits = extractPureBits(*blackMatrix);
            if (!bits)
                return std::nullopt;
            decoderResult = decoder_->decode(*bits, settings.characterSet);
            points = NO_POINTS;
        } else {
            const bool tryHarder = settings.tryHarder;
            decoderResult = detectAndDecode(*blackMatrix, settings, tryHarder, points);
            if (!decoderResult) {
                // The bitmap's second thresholding (one threshold for the whole image, with the
                // default binarizer) copes with low contrast and large dark areas, where
                // block-wise thresholds lose the finder patterns' centres.
                if (const Common::BitMatrix* fallbackMatrix = image.FallbackBlackMatrix())
                    decoderResult = detectAndDecode(*fallbackMatrix, settings, tryHarder, points);
            }
            if (!decoderResult && tryHarder) {
                // Faint or unevenly lit symbols: where blocks differ by less than the block-wise
                // minimum contrast the finder patterns vanish, and one global threshold cannot
                // follow a lighting ramp. Only the regular search: this matrix turns every
                // textured area into speckle, where the slow search would try many false triples.
                decoderResult = detectAndDecode(image.LocalBlackMatrix(), settings, false, points);
            }
        }
        if (!decoderResult)
            return std::nullopt;

        return makeResult(*decoderResult, std::move(points));
    } catch (const ArgumentException&) {
        // Malformed content met deep inside a decoder; a decode never raises.
        return std::nullopt;
    }
}

Result QRCodeReader::makeResult(const Common::DecoderResult& decoderResult, ResultPoints points)
{
    // A mirrored symbol was detected with bottom-left and top-right swapped.
    if (const auto* metadata = std::any_cast<Internal::QRCodeDecoderMetaData>(&decoderResult.Other()))
        metadata->applyMirroredCorrection(points);

    Result result(decoderResult.Text(), decoderResult.RawBytes(), std::move(points), BarcodeFormat::QR_CODE);
    if (decoderResult.byteSegments())
        result.putMetadata(ResultMetadataType::BYTE_SEGMENTS, *decoderResult.byteSegments());
    if (decoderResult.ECLevel())
        result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *decoderResult.ECLevel());
    if (decoderResult.StructuredAppend()) {
        result.putMetadata(ResultMetadataType::STRUCTURED_APPEND_SEQUENCE, decoderResult.StructuredAppendSequenceNumber());
        result.putMetadata(ResultMetadataType::STRUCTURED_APPEND_PARITY, decoderResult.StructuredAppendParity());
    }
    return result;
}

std::optional<Common::DecoderResult> QRCodeReader::detectAndDecode(const Common::BitMatrix& blackMatrix,
                                                                  const DecodeSettings& settings, bool fullSearch,
                                                                  ResultPoints& points) const
{
    std::optional<Common::DecoderResult> decoderResult;
    Internal::Detector detector(blackMatrix);
    if (std::optional<Common::DetectorResult> detectorResult = detector.detect(settings)) {
        Common::BitMatrix bits = detectorResult->Bits();
        decoderResult = decoder_->decode(bits, settings.characterSet);
        points = detectorResult->Points();
    }
    const auto decodes = [&](const Common::DetectorResult& candidate) {
        Common::BitMatrix bits = candidate.Bits();
        decoderResult = decoder_->decode(bits, settings.characterSet);
        return decoderResult.has_value();
    };
    Internal::ExhaustiveDetector exhaustiveDetector(blackMatrix);
    if (!decoderResult && detector.LastCandidates().size() >= 3) {
        // Other triples of the candidates found (background marks can crowd out the symbol's own
        // finder patterns), and neighbouring dimensions.
        if (auto detectorResult = exhaustiveDetector.detect(
                detector.LastCandidates(), Internal::ExhaustiveDetector::MAX_TRIPLES_OF_REGULAR_SCAN,
                Internal::ExhaustiveDetector::MAX_SCORE_OF_REGULAR_SCAN, false, decodes))
            points = detectorResult->Points();
    }
    if (!decoderResult && !fullSearch && detector.LastScanStoppedEarly()) {
        // The scan stopped at three confirmed marks and one of them was a lookalike (data
        // modules can form one): read the remaining rows too and try the triples again.
        Internal::Detector fullScan(blackMatrix);
        const std::optional<Common::DetectorResult> best = fullScan.detect(settings, false);
        if (best && decodes(*best))
            points = best->Points();
        else if (fullScan.LastCandidates().size() > detector.LastCandidates().size()) {
            if (auto detectorResult = exhaustiveDetector.detect(
                    fullScan.LastCandidates(), Internal::ExhaustiveDetector::MAX_TRIPLES_OF_REGULAR_SCAN,
                    Internal::ExhaustiveDetector::MAX_SCORE_OF_REGULAR_SCAN, false, decodes))
                points = detectorResult->Points();
        }
    }
    if (!decoderResult && fullSearch) {
        // The slower search over a full scan with wider tolerances.
        if (auto detectorResult = exhaustiveDetector.detect(decodes))
            points = detectorResult->Points();
    }
    return decoderResult;
}

std::optional<Common::BitMatrix> QRCodeReader::extractPureBits(const Common::BitMatrix& image)
{
    const std::optional<std::array<int, 2>> leftTopBlack = image.getTopLeftOnBit();
    const std::optional<std::array<int, 2>> rightBottomBlack = image.getBottomRightOnBit();
    if (!leftTopBlack || !rightBottomBlack)
        return std::nullopt;

    const std::optional<float> moduleSize = moduleSizeAt(*leftTopBlack, image);
    if (!moduleSize || !(*moduleSize > 0.0f))
        return std::nullopt;

    int top = (*leftTopBlack)[1];
    const int bottom = (*rightBottomBlack)[1];
    int left = (*leftTopBlack)[0];
    int right = (*rightBottomBlack)[0];
    if (left >= right || top >= bottom)
        return std::nullopt;

    if (bottom - top != right - left) {
        // Special case, where bottom-right module wasn't black so we found something else in the
        // last row. Assume it's a square, so use height as the width. That must still lie in the
        // image: a caption below the symbol would otherwise push the right edge past it.
        right = left + (bottom - top);
        if (right >= image.Width())
            return std::nullopt;
    }

    const std::optional<int> matrixWidth = roundHalfEven(static_cast<float>(right - left + 1) / *moduleSize);
    const std::optional<int> matrixHeight = roundHalfEven(static_cast<float>(bottom - top + 1) / *moduleSize);
    if (!matrixWidth || !matrixHeight || *matrixWidth <= 0 || *matrixHeight <= 0)
        return std::nullopt;
    // No QR symbol is larger, and the grid must be square.
    if (*matrixHeight != *matrixWidth || *matrixWidth > MAX_DIMENSION)
        return std::nullopt;

    // Push in the "border" by half the module width so that we start sampling in the middle of
    // the module. Just in case the image is a little off, this will help recover.
    const int nudge = static_cast<int>(*moduleSize / 2.0f);
    top += nudge;
    left += nudge;

    // But careful that this does not sample off the edge: "right" is the farthest-right valid
    // pixel location -- right + 1 is not necessarily valid.
    const int nudgedTooFarRight = left + static_cast<int>(static_cast<float>(*matrixWidth - 1) * *moduleSize) - (right - 1);
    if (nudgedTooFarRight > 0) {
        if (nudgedTooFarRight > nudge)
            return std::nullopt;
        left -= nudgedTooFarRight;
    }
    const int nudgedTooFarDown = top + static_cast<int>(static_cast<float>(*matrixHeight - 1) * *moduleSize) - (bottom - 1);
    if (nudgedTooFarDown > 0) {
        if (nudgedTooFarDown > nudge)
            return std::nullopt;
        top -= nudgedTooFarDown;
    }
    // The last sample of each axis must still be inside the image.
    if (left < 0 || top < 0 ||
        left + static_cast<int>(static_cast<float>(*matrixWidth - 1) * *moduleSize) >= image.Width() ||
        top + static_cast<int>(static_cast<float>(*matrixHeight - 1) * *moduleSize) >= image.Height())
        return std::nullopt;

    Common::BitMatrix bits(*matrixWidth, *matrixHeight);
    for (int y = 0; y < *matrixHeight; ++y) {
        const int iOffset = top + static_cast<int>(static_cast<float>(y) * *moduleSize);
        for (int x = 0; x < *matrixWidth; ++x) {
            if (image.get(left + static_cast<int>(static_cast<float>(x) * *moduleSize), iOffset))
                bits.set(x, y);
        }
    }
    return bits;
}

} // namespace Barvik::QrCode
