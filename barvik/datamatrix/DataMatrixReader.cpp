#include "barvik/datamatrix/DataMatrixReader.h"

#include "barvik/core/Exceptions.h"
#include "barvik/core/DecodeSettings.h"
#include "barvik/common/LocalThreshold.h"
#include "barvik/common/detector/WhiteRectangleDetector.h"
#include "barvik/datamatrix/detector/CandidateRegions.h"
#include "barvik/datamatrix/detector/Detector.h"
#include "barvik/datamatrix/detector/FinderEdgeDetector.h"

#include "barvik/datamatrix/decoder/Version.h"

#include <algorithm>
#include <cstdlib>

namespace Barvik::Datamatrix {

namespace {

// Patches of the image tried as symbol positions when the centre holds none.
constexpr int MAX_REGIONS = 8;
constexpr int MAX_REGIONS_TRY_HARDER = 24;
// Starting square for the outline search inside a patch.
constexpr int MIN_INIT_SIZE = 4;
// How far (in modules) the sizes tried around a measured one may lie.
constexpr int NEIGHBOUR_RANGE = 4;
// Pixels between an outline point and the outer edge of the symbol.
constexpr float OUTER_EDGE_OFFSET = 1.5f;
// Dark patches checked for finder edges.
constexpr int MAX_PATCHES = 16;
constexpr int MAX_PATCHES_TRY_HARDER = 48;
// Window of the local thresholding for faint symbols: a few modules of the sizes photographs show.
constexpr int LOCAL_THRESHOLD_RADIUS = 20;

} // namespace

DataMatrixReader::DataMatrixReader() : scratch_(std::make_unique<Internal::FinderEdgeScratch>()) {}
DataMatrixReader::~DataMatrixReader() = default;
DataMatrixReader::DataMatrixReader(DataMatrixReader&&) noexcept = default;
DataMatrixReader& DataMatrixReader::operator=(DataMatrixReader&&) noexcept = default;

std::optional<Result> DataMatrixReader::decode(BinaryBitmap& image, const DecodeHints* hints)
{
    const DecodeSettings settings = DecodeSettings::from(hints);
    try {
        const Common::BitMatrix* blackMatrix = image.BlackMatrix();
        if (blackMatrix == nullptr)
            return std::nullopt;

        std::optional<Common::DecoderResult> decoderResult;
        ResultPoints points;
        if (settings.pureBarcode) {
            const std::optional<Common::BitMatrix> bits = extractPureBits(*blackMatrix);
            if (!bits)
                return std::nullopt;
            decoderResult = decoder_.decode(*bits);
            points = NO_POINTS;
        } else {
            decoderResult = detectAndDecode(*blackMatrix, settings.tryHarder, points);
            // The patch search leaves out cells of pixel noise: a flat area thresholded at its own
            // mean costs a dark run every other pixel and holds no symbol. Ragged finder edges
            // (light modules bleeding into a thin edge) come after the solid ones of every patch.
            if (!decoderResult)
                decoderResult = decodeByFinderEdges(
                    *blackMatrix,
                    settings.tryHarder ? Internal::FinderEdgeSearch{MAX_PATCHES_TRY_HARDER, true, true, true}
                                       : Internal::FinderEdgeSearch{MAX_PATCHES, true, false, true},
                    points);
            if (!decoderResult && settings.tryHarder)
                decoderResult = decodeHarder(image, points);
        }
        if (!decoderResult)
            return std::nullopt;

        Result result(decoderResult->Text(), decoderResult->RawBytes(), std::move(points),
                      BarcodeFormat::DATA_MATRIX);
        if (decoderResult->byteSegments())
            result.putMetadata(ResultMetadataType::BYTE_SEGMENTS, *decoderResult->byteSegments());
        if (decoderResult->ECLevel())
            result.putMetadata(ResultMetadataType::ERROR_CORRECTION_LEVEL, *decoderResult->ECLevel());
        return result;
    } catch (const ArgumentException&) {
        // Malformed content met deep inside a decoder; a decode never raises.
        return std::nullopt;
    }
}

std::optional<Common::DecoderResult> DataMatrixReader::detectAndDecode(const Common::BitMatrix& blackMatrix,
                                                                       bool tryHarder, ResultPoints& points) const
{
    const Internal::Detector detector(blackMatrix);
    const auto decodeDetected = [&](const std::optional<Common::DetectorResult>& detected) {
        std::optional<Common::DecoderResult> decoded;
        if (detected && (decoded = decoder_.decode(detected->Bits())))
            points = detected->Points();
        return decoded;
    };
    if (auto decoded = decodeDetected(detector.detect()))
        return decoded;

    // The outline search from the image centre finds only a symbol that covers the centre, and
    // the side ratio can mistake a rectangle for a square. Other starting points and the other
    // shape run only after that found nothing, so every result it gives stays the same.
    const auto fromOutline = [&](const std::optional<Common::Detector::WhiteRectangleDetector>& outline) {
        std::optional<Common::DecoderResult> decoded;
        if (!outline)
            return decoded;
        const auto corners = outline->detect();
        if (!corners)
            return decoded;
        const auto& [a, b, c, d] = *corners;
        const auto detected = detector.detectFromCorners(a, b, c, d);
        if ((decoded = decodeDetected(detected)))
            return decoded;
        if ((decoded = decodeDetected(detector.detectFromCorners(a, b, c, d, true))))
            return decoded;
        if (detected)
            decoded = decodeNeighbouringSizes(detector, *detected, *corners, points);
        return decoded;
    };
    if (auto decoded = fromOutline(Common::Detector::WhiteRectangleDetector::Create(blackMatrix)))
        return decoded;
    for (const Internal::CandidateRegion& region :
         Internal::findCandidateRegions(blackMatrix, tryHarder ? MAX_REGIONS_TRY_HARDER : MAX_REGIONS)) {
        const int initSize = std::max(MIN_INIT_SIZE, std::min(region.width, region.height) / 4);
        if (auto decoded = fromOutline(Common::Detector::WhiteRectangleDetector::Create(
                blackMatrix, initSize, region.centerX, region.centerY)))
            return decoded;
    }
    return std::nullopt;
}

// Second attempts of the thorough mode, each only when the ones before found nothing.
std::optional<Common::DecoderResult> DataMatrixReader::decodeHarder(BinaryBitmap& image, ResultPoints& points)
{
    // The second thresholding keeps faint symbols that the block-wise one breaks up.
    if (const Common::BitMatrix* fallbackMatrix = image.FallbackBlackMatrix())
        if (auto decoded = decodeByFinderEdges(
                *fallbackMatrix, Internal::FinderEdgeSearch{MAX_PATCHES_TRY_HARDER, true, false, true}, points))
            return decoded;
    // A symbol fainter than the block-wise binarizer's minimum contrast, or under strong grain:
    // every pixel against the mean around it.
    const Common::BitMatrix local =
        Common::thresholdLocally(*image.binarizer().LuminanceSource(), LOCAL_THRESHOLD_RADIUS);
    return decodeByFinderEdges(local, Internal::FinderEdgeSearch{MAX_PATCHES_TRY_HARDER, true, true, true}, points);
}

// Runs only after the outline searches found nothing, so their results stay as they were.
std::optional<Common::DecoderResult> DataMatrixReader::decodeByFinderEdges(const Common::BitMatrix& blackMatrix,
                                                                           const Internal::FinderEdgeSearch& search,
                                                                           ResultPoints& points)
{
    std::optional<Common::DecoderResult> decoded;
    Internal::searchByFinderEdges(blackMatrix, search, *scratch_,
                                  [&](const Common::DetectorResult& detected) {
                                      decoded = decoder_.decode(detected.Bits());
                                      if (decoded)
                                          points = detected.Points();
                                      return decoded.has_value();
                                  });
    return decoded;
}

// Transitions miscount the modules of a tilted or blurred edge by a few; the symbol sizes next to
// the measured one are tried on the same corners.
std::optional<Common::DecoderResult> DataMatrixReader::decodeNeighbouringSizes(const Internal::Detector& detector,
                                                                               const Common::DetectorResult& detected,
                                                                               const std::array<ResultPoint, 4>& outline,
                                                                               ResultPoints& points) const
{
    const ResultPoints& found = detected.Points();
    if (found.size() != 4 || !found[0] || !found[1] || !found[2] || !found[3])
        return std::nullopt;
    // The outline corners (the outer edge of the symbol) in the orientation the finder edges gave:
    // the one nearest each found corner.
    std::array<ResultPoint, 4> corners;
    std::array<bool, 4> used{};
    for (size_t i = 0; i < 4; ++i) {
        size_t best = 4;
        for (size_t j = 0; j < 4; ++j)
            if (!used[j] && (best == 4 || ResultPoint::distance(outline[j], *found[i])
                                              < ResultPoint::distance(outline[best], *found[i])))
                best = j;
        used[best] = true;
        corners[i] = outline[best];
    }
    // The outline points are dark pixels moved a pixel inwards; the outer edge of the symbol lies
    // about one and a half pixels further out on each axis.
    float centerX = 0.0f;
    float centerY = 0.0f;
    for (const ResultPoint& corner : corners) {
        centerX += corner.X() / 4.0f;
        centerY += corner.Y() / 4.0f;
    }
    for (ResultPoint& corner : corners)
        corner = ResultPoint(corner.X() + (corner.X() < centerX ? -OUTER_EDGE_OFFSET : OUTER_EDGE_OFFSET),
                             corner.Y() + (corner.Y() < centerY ? -OUTER_EDGE_OFFSET : OUTER_EDGE_OFFSET));
    // The top-right module is light, so the outline search may stop a module short of that
    // corner; completing the parallelogram of the other three puts it back (without perspective).
    const ResultPoint completed(corners[0].X() + corners[2].X() - corners[1].X(),
                                corners[0].Y() + corners[2].Y() - corners[1].Y());
    const ResultPoint outlineTopRight = corners[3];
    corners[3] = completed;
    const float outlineWidth = ResultPoint::distance(corners[0], corners[3]);
    const float outlineHeight = ResultPoint::distance(corners[0], corners[1]);
    const float outlineRatio = outlineHeight > 0.0f ? outlineWidth / outlineHeight : 0.0f;
    const int columns = detected.Bits().Width();
    const int rows = detected.Bits().Height();
    for (const Internal::Version& version : Internal::Version::versions()) {
        const int versionColumns = version.getSymbolSizeColumns();
        const int versionRows = version.getSymbolSizeRows();
        // The clock edges of a rectangle are easily miscounted; rectangles are tried when the
        // outline has about their side ratio.
        const bool near = std::abs(versionColumns - columns) <= NEIGHBOUR_RANGE
                          && std::abs(versionRows - rows) <= NEIGHBOUR_RANGE;
        const float versionRatio = static_cast<float>(versionColumns) / static_cast<float>(versionRows);
        const bool rectangleOfThisShape = versionRows < versionColumns && outlineRatio > 0.8f * versionRatio
                                          && outlineRatio < 1.25f * versionRatio;
        if (!near && !rectangleOfThisShape)
            continue;
        for (const ResultPoint& topRight : {outlineTopRight, completed}) {
            const auto sampled = detector.sampleWithOuterCorners(corners[0], corners[1], corners[2], topRight,
                                                                 versionColumns, versionRows);
            if (!sampled)
                continue;
            if (auto decoded = decoder_.decode(sampled->Bits())) {
                points = sampled->Points();
                return decoded;
            }
        }
    }
    return std::nullopt;
}

std::optional<Common::BitMatrix> DataMatrixReader::extractPureBits(const Common::BitMatrix& image)
{
    const auto leftTopBlack = image.getTopLeftOnBit();
    const auto rightBottomBlack = image.getBottomRightOnBit();
    if (!leftTopBlack || !rightBottomBlack)
        return std::nullopt;

    // The top-left dark pixel tops the solid left edge; the run to its right is the first module
    // of the dotted top edge.
    const int width = image.Width();
    int x = (*leftTopBlack)[0];
    const int y = (*leftTopBlack)[1];
    while (x < width && image.get(x, y))
        ++x;
    if (x == width)
        return std::nullopt;
    const int moduleSize = x - (*leftTopBlack)[0];
    if (moduleSize == 0)
        return std::nullopt;

    int top = (*leftTopBlack)[1];
    int left = (*leftTopBlack)[0];
    const int bottom = (*rightBottomBlack)[1];
    const int right = (*rightBottomBlack)[0];
    const int matrixWidth = (right - left + 1) / moduleSize;
    const int matrixHeight = (bottom - top + 1) / moduleSize;
    if (matrixWidth <= 0 || matrixHeight <= 0)
        return std::nullopt;

    const int nudge = moduleSize >> 1;
    top += nudge;
    left += nudge;
    // Integer division never reaches past the last dark pixel, so every sample lies in the image.
    Common::BitMatrix bits(matrixWidth, matrixHeight);
    for (int row = 0; row < matrixHeight; ++row) {
        const int iOffset = top + row * moduleSize;
        for (int column = 0; column < matrixWidth; ++column)
            if (image.get(left + column * moduleSize, iOffset))
                bits.set(column, row);
    }
    return bits;
}

} // namespace Barvik::Datamatrix
