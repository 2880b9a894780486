/*
 * Finds a QR symbol's geometry in a binary image and samples its module grid. detect runs the
 * finder-pattern search and records its candidates and early-stop flag. It then passes the three
 * centres to processFinderPatternInfo, which measures the module size from black-white-black runs,
 * estimates the side in modules and calls sampleSymbol. sampleSymbol searches widening windows for
 * the bottom-right alignment pattern and hands over to sampleWithAlignment, which builds the
 * perspective transform and samples. After sampleOnlyDecodableGrids, sampling skips any grid
 * already recorded in sampledGrids_ (kept across calls) and any grid whose format modules do not
 * read; each failing step yields nullopt.
 */
#include "barvik/qrcode/detector/Detector.h"

#include "barvik/common/DefaultGridSampler.h"
#include "barvik/common/GridSampler.h"
#include "barvik/core/SupportClass.h"
#include "barvik/qrcode/decoder/BitMatrixParser.h"
#include "barvik/qrcode/decoder/Version.h"
#include "barvik/qrcode/detector/AlignmentPatternFinder.h"
#include "barvik/qrcode/detector/FinderPatternFinder.h"
#include "barvik/qrcode/detector/FloatToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Barvik::QrCode::Internal {

namespace {

// The symbol side in modules from the finder centres' distances (which span side - 7 modules),
// adjusted to the nearest 4k + 1. A result of the form 4k + 3 is left for the caller to reject.
std::optional<int> estimateDimension(const ResultPoint& topLeft, const ResultPoint& topRight,
                                    const ResultPoint& bottomLeft, float moduleSize)
{
    // Each centre-to-centre distance is converted to modules; an empty result from roundToInt on
    // either side ends the estimate.
    const std::optional<int> tltrCentersDimension = roundToInt(ResultPoint::distance(topLeft, topRight) / moduleSize);
    const std::optional<int> tlblCentersDimension = roundToInt(ResultPoint::distance(topLeft, bottomLeft) / moduleSize);
    if (!tltrCentersDimension || !tlblCentersDimension)
        return std::nullopt;
    // The sum is taken in 64 bits so that two large rounded values cannot overflow int.
    const int64_t sum = int64_t{*tltrCentersDimension} + *tlblCentersDimension;
    // Half the sum averages the two sides, and 7 is added back for the modules outside the
    // centres. For example, 15 and 14 give 29 >> 1 = 14 and 14 + 7 = 21, which is already 4k + 1.
    int64_t dimension = (sum >> 1) + 7;
    // Examples: 24 (remainder 0) becomes 25, 22 (remainder 2) becomes 21, and 23 (remainder 3) is
    // returned unchanged.
    switch (dimension & 0x03) {
    case 0: ++dimension; break;
    case 2: --dimension; break;
    default: break;
    }
    // Range check before narrowing the 64-bit value back to int.
    if (dimension < 0 || dimension > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(dimension);
}

} // namespace

std::optional<Common::DetectorResult> Detector::detect(const DecodeSettings& settings, bool stopWhenConfirmed)
{
    // Stored so that later alignment searches in findAlignmentInRegion report their points to the
    // same callback.
    resultPointCallback_ = settings.resultPointCallback;
    FinderPatternFinder finder(*image_, resultPointCallback_);
    const std::optional<FinderPatternInfo> info =
        finder.find(settings.tryHarder, settings.pureBarcode, stopWhenConfirmed);
    // The candidates and the stop flag are recorded before the empty check, so callers can inspect
    // them even when no triple was found.
    lastCandidates_ = finder.CandidatesBeforeSelection();
    lastScanStoppedEarly_ = finder.StoppedEarly();
    if (!info)
        return std::nullopt;
    return processFinderPatternInfo(*info);
}

std::optional<Common::DetectorResult> Detector::processFinderPatternInfo(const FinderPatternInfo& info)
{
    const ResultPoint topLeft = info.TopLeft();
    const ResultPoint topRight = info.TopRight();
    const ResultPoint bottomLeft = info.BottomLeft();

    // Also rejects NaN.
    const float moduleSize = calculateModuleSize(topLeft, topRight, bottomLeft);
    // calculateModuleSize yields NaN when no run could be measured, and this comparison is false
    // for NaN.
    if (!(moduleSize >= 1.0f))
        return std::nullopt;
    const std::optional<int> dimension = computeDimension(topLeft, topRight, bottomLeft, moduleSize);
    if (!dimension)
        return std::nullopt;
    return sampleSymbol(info, moduleSize, *dimension);
}

// Exposes the file-local estimate to derived detectors as a protected static.
std::optional<int> Detector::computeDimension(const ResultPoint& topLeft, const ResultPoint& topRight,
                                              const ResultPoint& bottomLeft, float moduleSize)
{
    return estimateDimension(topLeft, topRight, bottomLeft, moduleSize);
}

std::optional<Common::DetectorResult> Detector::sampleSymbol(const FinderPatternInfo& info, float moduleSize,
                                                             int dimension, bool searchAlignment)
{
    const ResultPoint topLeft = info.TopLeft();
    const ResultPoint topRight = info.TopRight();
    const ResultPoint bottomLeft = info.BottomLeft();
    // A 4k + 3 dimension, or one outside the version range, finds no version and ends the attempt
    // here.
    const std::optional<Version> provisionalVersion = Version::getProvisionalVersionForDimension(dimension);
    if (!provisionalVersion)
        return std::nullopt;
    // The distance between finder centres in modules, for example 25 - 7 = 18.
    const int modulesBetweenFPCenters = provisionalVersion->DimensionForVersion() - 7;

    std::optional<AlignmentPattern> alignmentPattern;
    // Version 1 has no alignment pattern; larger ones have one near the bottom-right corner.
    if (searchAlignment && !provisionalVersion->AlignmentPatternCenters().empty()) {
        // The parallelogram's fourth corner: top-right plus bottom-left minus top-left.
        const float bottomRightX = topRight.X() - topLeft.X() + bottomLeft.X();
        const float bottomRightY = topRight.Y() - topLeft.Y() + bottomLeft.Y();
        // Its centre lies 3 modules in from the corner, along the diagonal from the top-left centre.
        const float correctionToTopLeft = 1.0f - 3.0f / static_cast<float>(modulesBetweenFPCenters);
        const std::optional<int> estAlignmentX =
            truncateToInt(topLeft.X() + correctionToTopLeft * (bottomRightX - topLeft.X()));
        const std::optional<int> estAlignmentY =
            truncateToInt(topLeft.Y() + correctionToTopLeft * (bottomRightY - topLeft.Y()));
        if (estAlignmentX && estAlignmentY) {
            // Widen the search step by step.
            for (int i = 4; i <= 16 && !alignmentPattern; i <<= 1)
                alignmentPattern = findAlignmentInRegion(moduleSize, *estAlignmentX, *estAlignmentY, static_cast<float>(i));
        }
        // Not finding one is not fatal: the three finder patterns give an affine estimate.
    }

    // The alignment point stays empty when the version has none, the search was disabled, or
    // nothing was found. The transform then falls back to the parallelogram.
    std::optional<ResultPoint> alignmentPoint;
    if (alignmentPattern)
        alignmentPoint = ResultPoint(*alignmentPattern);
    return sampleWithAlignment(info, dimension, alignmentPoint);
}

std::optional<Common::DetectorResult> Detector::sampleWithAlignment(const FinderPatternInfo& info, int dimension,
                                                                    const std::optional<ResultPoint>& alignmentPoint)
{
    // Checked before the transform is built. alreadySampled records the key as a side effect, so a
    // grid refused later by the format gate still counts as sampled.
    if (onlyDecodableGrids_ && alreadySampled(info, dimension, alignmentPoint))
        return std::nullopt;
    const ResultPoint topLeft = info.TopLeft();
    const ResultPoint topRight = info.TopRight();
    const ResultPoint bottomLeft = info.BottomLeft();
    const Common::PerspectiveTransform transform =
        createTransform(topLeft, topRight, bottomLeft, alignmentPoint, dimension);
    // With the gate on, a grid whose format modules do not read yields nullopt here, just as a
    // failed full sampling would.
    std::optional<Common::BitMatrix> bits =
        onlyDecodableGrids_ ? sampleIfFormatReadable(transform, dimension)
                            : Common::GridSampler::Instance().sampleGrid(*image_, dimension, dimension, transform);
    if (!bits)
        return std::nullopt;

    // Same order as documented for detect: bottom-left, top-left, top-right, then the alignment
    // point if one was used.
    ResultPoints points{bottomLeft, topLeft, topRight};
    if (alignmentPoint)
        points.push_back(alignmentPoint);
    return Common::DetectorResult(std::move(*bits), std::move(points));
}

std::optional<Common::DetectorResult> Detector::sampleThrough(const Common::PerspectiveTransform& transform,
                                                             int dimension, ResultPoints points) const
{
    // Unlike sampleWithAlignment, this path keeps no record of earlier grids; only the format gate
    // applies.
    std::optional<Common::BitMatrix> bits =
        onlyDecodableGrids_ ? sampleIfFormatReadable(transform, dimension)
                            : Common::GridSampler::Instance().sampleGrid(*image_, dimension, dimension, transform);
    if (!bits)
        return std::nullopt;
    return Common::DetectorResult(std::move(*bits), std::move(points));
}

std::optional<Common::BitMatrix> Detector::sampleIfFormatReadable(const Common::PerspectiveTransform& transform,
                                                                  int dimension) const
{
    // GridSampler::Instance() is the one sampler both the gated and the ungated paths use.
    const auto& sampler = Common::GridSampler::Instance();
    // Single modules can be read as a whole-grid sampling reads them only with the standard
    // sampler; a replaced one samples whole grids.
    if (dynamic_cast<const Common::DefaultGridSampler*>(&sampler) == nullptr || dimension < 21)
        return sampler.sampleGrid(*image_, dimension, dimension, transform);

    // The format information modules, read either way round: row 8 and column 8 near the
    // top-left corner, and their parts near the other two corners; from version 7 on, also the
    // two version blocks (6 x 3 modules beside the top-right and bottom-left finder patterns),
    // which the decoder reads first and must find naming this dimension.
    constexpr size_t MODULES = 34 + 36;
    // Worst case 70 modules: 18 around the top-left corner, 16 near the other corners and 36 in
    // the two version blocks. Module (8, 8) is added twice, which is harmless because setting a
    // bit twice changes nothing.
    std::array<std::array<int, 2>, MODULES> modules{};
    // Interleaved x, y image coordinates, starting as module centres (+0.5) and transformed in
    // place further down.
    std::array<float, 2 * MODULES> points{};
    size_t count = 0;
    // Records one module coordinate and its centre point at the same index, so the two arrays stay
    // paired.
    const auto add = [&](int x, int y) {
        modules[count] = {x, y};
        points[2 * count] = static_cast<float>(x) + 0.5f;
        points[2 * count + 1] = static_cast<float>(y) + 0.5f;
        ++count;
    };
    // Column 8 and row 8 from 0 through 8, around the top-left finder.
    for (int i = 0; i <= 8; ++i) {
        add(8, i);
        add(i, 8);
    }
    // The last 8 entries of column 8 and row 8; for dimension 21, these are indices 13 through 20.
    for (int i = dimension - 8; i < dimension; ++i) {
        add(8, i);
        add(i, 8);
    }
    // (dimension - 17) / 4 is the version number, so this holds from version 7 on: 45 gives 7 and
    // is true, while 41 gives 6 and is false.
    const bool hasVersionBlocks = ((dimension - 17) >> 2) > 6;
    if (hasVersionBlocks) {
        for (int across = 0; across < 6; ++across) {
            // Three columns (or rows), dimension - 11 through dimension - 9, crossed with across 0
            // to 5. (along, across) lies beside the top-right finder and (across, along) beside
            // the bottom-left one.
            for (int along = dimension - 11; along <= dimension - 9; ++along) {
                add(along, across);
                add(across, along);
            }
        }
    }
    // Only the filled prefix is transformed, since count is 34 without version blocks.
    transform.transformPoints(std::span<float>(points.data(), 2 * count));

    // Each module as the whole-grid sampling reads it wherever that sampling succeeds: a point
    // within a pixel outside the image reads the border (the grid's nudge); one further out makes
    // that sampling fail, so the grid is refused either way.
    const auto pixel = [](float value, int limit) -> std::optional<int> {
        // Values at or below -2, at or above limit + 1, or NaN are refused. Others are truncated
        // and clamped, so -1.5 becomes -1 and then 0, and limit + 0.5 becomes limit - 1.
        if (!(value > -2.0f && value < static_cast<float>(limit) + 1.0f))
            return std::nullopt;
        return std::clamp(static_cast<int>(value), 0, limit - 1);
    };
    // Every module not listed above stays unset, and the readability checks below see only the
    // listed ones.
    Common::BitMatrix format(dimension, dimension);
    for (size_t i = 0; i < count; ++i) {
        const auto x = pixel(points[2 * i], image_->Width());
        const auto y = pixel(points[2 * i + 1], image_->Height());
        if (!x || !y)
            return std::nullopt;
        if (image_->get(*x, *y))
            format.set(modules[i][0], modules[i][1]);
    }
    // The version blocks are checked only when they exist, that is, from version 7 on.
    if (!BitMatrixParser::formatInformationReadable(format) ||
        (hasVersionBlocks && !BitMatrixParser::versionInformationReadable(format)))
        return std::nullopt;
    // The full sampling runs only once the gate has passed.
    return sampler.sampleGrid(*image_, dimension, dimension, transform);
}

bool Detector::alreadySampled(const FinderPatternInfo& info, int dimension, const std::optional<ResultPoint>& alignmentPoint)
{
    // Exact float equality on the inputs. A missing alignment point is stored as zeros plus a
    // flag, so it never matches a real point at (0, 0).
    const GridKey key{{info.TopLeft().X(), info.TopLeft().Y(), info.TopRight().X(), info.TopRight().Y(),
                       info.BottomLeft().X(), info.BottomLeft().Y(), alignmentPoint ? alignmentPoint->X() : 0.0f,
                       alignmentPoint ? alignmentPoint->Y() : 0.0f},
                      alignmentPoint.has_value(),
                      dimension};
    // Linear search; the list grows by one entry for each distinct grid.
    if (std::find(sampledGrids_.begin(), sampledGrids_.end(), key) != sampledGrids_.end())
        return true;
    sampledGrids_.push_back(key);
    return false;
}

std::vector<AlignmentPattern> Detector::alignmentCandidates(const FinderPatternInfo& info, float moduleSize,
                                                            int dimension)
{
    const ResultPoint topLeft = info.TopLeft();
    const ResultPoint topRight = info.TopRight();
    const ResultPoint bottomLeft = info.BottomLeft();
    const float correctionToTopLeft = 1.0f - 3.0f / static_cast<float>(dimension - 7);
    // Kept as floats for the distance ranking below, while the truncated values only centre the
    // window.
    const float estimateX = topLeft.X() + correctionToTopLeft * (topRight.X() - topLeft.X() + bottomLeft.X() - topLeft.X());
    const float estimateY = topLeft.Y() + correctionToTopLeft * (topRight.Y() - topLeft.Y() + bottomLeft.Y() - topLeft.Y());
    const std::optional<int> estAlignmentX = truncateToInt(estimateX);
    const std::optional<int> estAlignmentY = truncateToInt(estimateY);
    // 16 modules matches the widest window that sampleSymbol tries.
    const std::optional<int> allowance = truncateToInt(16.0f * moduleSize);
    if (!estAlignmentX || !estAlignmentY || !allowance)
        return {};
    // Bounds are computed in 64 bits so that estimate ± allowance cannot overflow, then clipped to
    // the image.
    const int64_t left = std::max<int64_t>(0, int64_t{*estAlignmentX} - *allowance);
    const int64_t right = std::min<int64_t>(image_->Width() - 1, int64_t{*estAlignmentX} + *allowance);
    const int64_t top = std::max<int64_t>(0, int64_t{*estAlignmentY} - *allowance);
    const int64_t bottom = std::min<int64_t>(image_->Height() - 1, int64_t{*estAlignmentY} + *allowance);
    // A window fewer than 3 pixels wide, or one whose bottom lies above its top, gives no
    // candidates.
    if (right - left < 3 || bottom < top)
        return {};
    // Unlike findAlignmentInRegion, this finder is given no result-point callback.
    AlignmentPatternFinder finder(*image_, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                  static_cast<int>(bottom - top), moduleSize);
    std::vector<AlignmentPattern> candidates = finder.findAll();
    const auto distance = [&](const AlignmentPattern& pattern) {
        return std::hypot(pattern.X() - estimateX, pattern.Y() - estimateY);
    };
    // The stable sort keeps the finder's own order among equally distant candidates.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const AlignmentPattern& a, const AlignmentPattern& b) { return distance(a) < distance(b); });
    return candidates;
}

Common::PerspectiveTransform Detector::createTransform(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                       const ResultPoint& bottomLeft,
                                                       const std::optional<ResultPoint>& alignmentPattern,
                                                       int dimension)
{
    // Finder centres sit 3.5 modules in from the symbol's edges.
    const float dimMinusThree = static_cast<float>(dimension) - 3.5f;
    // Module-space and image-space coordinates of the fourth corner, chosen below.
    float bottomRightX;
    float bottomRightY;
    float sourceBottomRightX;
    float sourceBottomRightY;
    // The alignment centre lies 3 modules further in than the corner used without it. For
    // dimension 25 that is 21.5 - 3 = 18.5.
    if (alignmentPattern) {
        bottomRightX = alignmentPattern->X();
        bottomRightY = alignmentPattern->Y();
        sourceBottomRightX = dimMinusThree - 3.0f;
        sourceBottomRightY = sourceBottomRightX;
    } else {
        // Without an alignment pattern, assume a parallelogram.
        bottomRightX = (topRight.X() - topLeft.X()) + bottomLeft.X();
        bottomRightY = (topRight.Y() - topLeft.Y()) + bottomLeft.Y();
        sourceBottomRightX = dimMinusThree;
        sourceBottomRightY = dimMinusThree;
    }
    // Module-space points in the order top-left, top-right, bottom-right, bottom-left, mapped onto
    // the image points in the same order.
    return Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        3.5f, 3.5f, dimMinusThree, 3.5f, sourceBottomRightX, sourceBottomRightY, 3.5f, dimMinusThree, topLeft.X(),
        topLeft.Y(), topRight.X(), topRight.Y(), bottomRightX, bottomRightY, bottomLeft.X(), bottomLeft.Y());
}

float Detector::calculateModuleSize(const ResultPoint& topLeft, const ResultPoint& topRight,
                                    const ResultPoint& bottomLeft) const
{
    // Average over both directions, as the symbol may be skewed.
    return (calculateModuleSizeOneWay(topLeft, topRight) + calculateModuleSizeOneWay(topLeft, bottomLeft)) / 2.0f;
}

float Detector::calculateModuleSizeOneWay(const ResultPoint& pattern, const ResultPoint& otherPattern) const
{
    // Coordinates are truncated to whole pixels; any that do not fit in an int make the size NaN.
    const std::optional<int> patternX = truncateToInt(pattern.X());
    const std::optional<int> patternY = truncateToInt(pattern.Y());
    const std::optional<int> otherX = truncateToInt(otherPattern.X());
    const std::optional<int> otherY = truncateToInt(otherPattern.Y());
    if (!patternX || !patternY || !otherX || !otherY)
        return std::numeric_limits<float>::quiet_NaN();
    const float moduleSizeEst1 = sizeOfBlackWhiteBlackRunBothWays(*patternX, *patternY, *otherX, *otherY);
    const float moduleSizeEst2 = sizeOfBlackWhiteBlackRunBothWays(*otherX, *otherY, *patternX, *patternY);
    // When one direction failed, the other is used alone, so the result is NaN only when both
    // failed.
    if (std::isnan(moduleSizeEst1))
        return moduleSizeEst2 / 7.0f;
    if (std::isnan(moduleSizeEst2))
        return moduleSizeEst1 / 7.0f;
    // Each run spans 7 modules: half of one finder pattern measured both ways.
    return (moduleSizeEst1 + moduleSizeEst2) / 14.0f;
}

float Detector::sizeOfBlackWhiteBlackRunBothWays(int fromX, int fromY, int toX, int toY) const
{
    // The first half runs from the centre toward the other pattern.
    float result = sizeOfBlackWhiteBlackRun(fromX, fromY, toX, toY);

    // Now count the other way: from the centre away from the other pattern, clipped to the image.
    const int width = image_->Width();
    const int height = image_->Height();
    float scale = 1.0f;
    // The point opposite the other pattern, mirrored through the centre. Example: fromX 10 and toX
    // 50 give -30, which is clipped to 0 with scale 10/40 = 0.25.
    int otherToX = fromX - (toX - fromX);
    if (otherToX < 0) {
        scale = static_cast<float>(fromX) / static_cast<float>(fromX - otherToX);
        otherToX = 0;
    } else if (otherToX >= width) {
        scale = static_cast<float>(width - 1 - fromX) / static_cast<float>(otherToX - fromX);
        otherToX = width - 1;
    }
    // The y offset is shortened by the same scale, so the clipped point stays on the mirrored
    // line.
    const std::optional<int> clippedY =
        truncateToInt(static_cast<float>(fromY) - static_cast<float>(toY - fromY) * scale);
    if (!clippedY)
        return std::numeric_limits<float>::quiet_NaN();
    int otherToY = *clippedY;

    // The second clip, on y, rescales the already clipped x the same way.
    scale = 1.0f;
    if (otherToY < 0) {
        scale = static_cast<float>(fromY) / static_cast<float>(fromY - otherToY);
        otherToY = 0;
    } else if (otherToY >= height) {
        scale = static_cast<float>(height - 1 - fromY) / static_cast<float>(otherToY - fromY);
        otherToY = height - 1;
    }
    const std::optional<int> clippedX =
        truncateToInt(static_cast<float>(fromX) + static_cast<float>(otherToX - fromX) * scale);
    if (!clippedX)
        return std::numeric_limits<float>::quiet_NaN();
    otherToX = *clippedX;

    // Both runs measure from the centre pixel to the first pixel past the outer black ring.
    result += sizeOfBlackWhiteBlackRun(fromX, fromY, otherToX, otherToY);
    // The centre pixel was counted twice.
    return result - 1.0f;
}

float Detector::sizeOfBlackWhiteBlackRun(int fromX, int fromY, int toX, int toY) const
{
    // Both endpoints must lie within the image; otherwise the run is NaN.
    const auto inside = [this](int x, int y) { return x >= 0 && y >= 0 && x < image_->Width() && y < image_->Height(); };
    if (!inside(fromX, fromY) || !inside(toX, toY))
        return std::numeric_limits<float>::quiet_NaN();

    // Bresenham walk; iterate along the longer axis.
    const bool steep = std::abs(toY - fromY) > std::abs(toX - fromX);
    if (steep) {
        std::swap(fromX, fromY);
        std::swap(toX, toY);
    }
    const int dx = std::abs(toX - fromX);
    const int dy = std::abs(toY - fromY);
    // Starting at -dx/2 makes y step at the midpoint, rounding the line to the nearest pixel.
    int error = -dx >> 1;
    const int xstep = fromX < toX ? 1 : -1;
    const int ystep = fromY < toY ? 1 : -1;

    // State 0: in the centre's black run, 1: in the white ring, 2: in the outer black ring.
    int state = 0;
    // One past the end, so the loop also visits toX.
    const int xLimit = toX + xstep;
    for (int x = fromX, y = fromY; x != xLimit; x += xstep) {
        const int realX = steep ? y : x;
        const int realY = steep ? x : y;
        // A colour change ends the current run.
        if ((state == 1) == image_->get(realX, realY)) {
            if (state == 2)
                return std::hypot(static_cast<float>(x - fromX), static_cast<float>(y - fromY));
            ++state;
        }
        error += dy;
        if (error > 0) {
            // y stops stepping at toY, so the minor axis never passes the end point.
            if (y == toY)
                break;
            y += ystep;
            error -= dx;
        }
    }
    // Reached the end point inside the outer black ring: count up to just past it.
    if (state == 2)
        return std::hypot(static_cast<float>(toX + xstep - fromX), static_cast<float>(toY - fromY));
    // NaN when the walk never reached the outer black ring, for example when it ended inside the
    // white ring.
    return std::numeric_limits<float>::quiet_NaN();
}

std::optional<AlignmentPattern> Detector::findAlignmentInRegion(float overallEstModuleSize, int estAlignmentX,
                                                                int estAlignmentY, float allowanceFactor) const
{
    // The allowance in pixels: factor × module size, truncated.
    const std::optional<int> allowance = truncateToInt(allowanceFactor * overallEstModuleSize);
    if (!allowance)
        return std::nullopt;
    const int64_t width = image_->Width();
    const int64_t height = image_->Height();
    const int64_t alignmentAreaLeftX = std::max<int64_t>(0, int64_t{estAlignmentX} - *allowance);
    const int64_t alignmentAreaRightX = std::min<int64_t>(width - 1, int64_t{estAlignmentX} + *allowance);
    // A window narrower than 3 module sizes is refused before the vertical bounds are computed.
    if (static_cast<float>(alignmentAreaRightX - alignmentAreaLeftX) < overallEstModuleSize * 3.0f)
        return std::nullopt;
    const int64_t alignmentAreaTopY = std::max<int64_t>(0, int64_t{estAlignmentY} - *allowance);
    const int64_t alignmentAreaBottomY = std::min<int64_t>(height - 1, int64_t{estAlignmentY} + *allowance);
    if (alignmentAreaBottomY < alignmentAreaTopY)
        return std::nullopt;

    // The finder gets the window's left and top corner and its extents, plus the stored callback.
    AlignmentPatternFinder alignmentFinder(
        *image_, static_cast<int>(alignmentAreaLeftX), static_cast<int>(alignmentAreaTopY),
        static_cast<int>(alignmentAreaRightX - alignmentAreaLeftX), static_cast<int>(alignmentAreaBottomY - alignmentAreaTopY),
        overallEstModuleSize, resultPointCallback_);
    return alignmentFinder.find();
}

} // namespace Barvik::QrCode::Internal
