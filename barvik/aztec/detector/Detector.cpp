/*
 * Finds an Aztec symbol in a binarized image: it locates the bull's-eye, reads the mode message
 * around it and samples the module grid. detect caches the centre from getMatrixCenter and hands
 * it to detectAt, which measures the bull's-eye corners by a pixel walk. detectFitted and
 * detectQuad instead take corners from fits of ring edge points, cached per centre and module
 * size, and share detectFromCorners. Each detect method ends in extractParameters, which sets
 * shift_, nbLayers_ and nbDataBlocks_, and then in sampleSymbol. resample and resampleFromOutline
 * use the corners and parameters a successful detection left behind, so they must come after one.
 */
#include "barvik/aztec/detector/Detector.h"

#include "barvik/aztec/SymbolGeometry.h"
#include "barvik/aztec/detector/BullsEyeFit.h"
#include "barvik/aztec/detector/SymbolOutline.h"
#include "barvik/common/GridSampler.h"
#include "barvik/common/detector/MathUtils.h"
#include "barvik/common/detector/WhiteRectangleDetector.h"
#include "barvik/common/reed_solomon/GenericGF.h"
#include "barvik/common/reed_solomon/ReedSolomonDecoder.h"

#include <bit>
#include <cmath>
#include <utility>
#include <vector>

namespace Barvik::Aztec::Internal {
namespace {

using Common::Detector::MathUtils;
using Common::Detector::WhiteRectangleDetector;

float distance(Detector::Point a, Detector::Point b) { return MathUtils::distance(a.X, a.Y, b.X, b.Y); }

float distance(const ResultPoint& a, const ResultPoint& b) { return MathUtils::distance(a.X(), a.Y(), b.X(), b.Y()); }

} // namespace

std::optional<AztecDetectorResult> Detector::detect(bool isMirror)
{
    // The centre depends on the image alone; the unmirrored and mirrored attempts and the retries
    // with resampling share one search.
    if (!matrixCenter_)
        matrixCenter_ = getMatrixCenter();
    // matrixCenter_ also keeps a failed search, as an empty inner optional, so a missing centre is
    // not searched for again.
    const std::optional<Point> center = *matrixCenter_;
    if (!center)
        return std::nullopt;
    return detectAt(*center, isMirror, DEFAULT_RING_INSET);
}

std::optional<AztecDetectorResult> Detector::detectAt(Point center, bool isMirror, int ringInset)
{
    // Set before the walk, because isWhiteOrBlackRectangle reads it to move each ring's corners
    // inward.
    ringInset_ = ringInset;
    std::optional<Corners> bullsEyeCorners = getBullsEyeCorners(center);
    if (!bullsEyeCorners)
        return std::nullopt;
    // Swapping corners 0 and 2 reverses the winding of the four corners, so the sides are read in
    // the opposite direction, as on a mirrored symbol.
    if (isMirror)
        std::swap((*bullsEyeCorners)[0], (*bullsEyeCorners)[2]);
    if (!extractParameters(*bullsEyeCorners))
        return std::nullopt;

    // Stored only once the mode message has been read, so resample and resampleFromOutline never
    // start from corners that failed.
    bullsEyeCorners_ = *bullsEyeCorners;
    return sampleSymbol(bullsEyeCorners_);
}

std::optional<AztecDetectorResult> Detector::detectFitted(Point center, float moduleSize, bool isMirror)
{
    // Compact symbols have five centre layers and full-range ones seven, and the corners are the
    // centres of the modules that far out. Whether fitBullsEye fails does not depend on
    // modulesOut, so a failed compact fit means the full-range fit would fail too, and the loop
    // stops.
    for (const bool compact : {true, false}) {
        compact_ = compact;
        nbCenterLayers_ = compact ? 5 : 7;
        std::optional<Corners> corners = squareFit(center, moduleSize, nbCenterLayers_);
        if (!corners)
            return std::nullopt;
        if (std::optional<AztecDetectorResult> result = detectFromCorners(*corners, isMirror))
            return result;
    }
    return std::nullopt;
}

const std::optional<std::array<ResultPoint, 4>>& Detector::squareFit(Point center, float moduleSize, int modulesOut)
{
    // A linear search over the fits made so far. The key compares the float module size exactly,
    // and failed fits are kept too, so a repeated call with the same arguments returns without
    // refitting.
    const FitKey key{center.X, center.Y, moduleSize, modulesOut};
    for (const auto& [known, fit] : squareFits_)
        if (known == key)
            return fit;
    squareFits_.emplace_back(key, fitBullsEye(*image_, center, moduleSize, modulesOut));
    return squareFits_.back().second;
}

const std::optional<Common::PerspectiveTransform>& Detector::quadFit(Point center, float moduleSize)
{
    // The quad fit has no module count, so that part of the key is always 0.
    const FitKey key{center.X, center.Y, moduleSize, 0};
    for (const auto& [known, fit] : quadFits_)
        if (known == key)
            return fit;
    quadFits_.emplace_back(key, fitBullsEyeQuad(*image_, center, moduleSize));
    return quadFits_.back().second;
}

std::optional<AztecDetectorResult> Detector::detectQuad(Point center, float moduleSize, bool isMirror)
{
    const std::optional<Common::PerspectiveTransform> transform = quadFit(center, moduleSize);
    if (!transform)
        return std::nullopt;
    for (const bool compact : {true, false}) {
        compact_ = compact;
        nbCenterLayers_ = compact ? 5 : 7;
        const float n = static_cast<float>(nbCenterLayers_);
        // Top-right, bottom-right, bottom-left, top-left, as the other measurements give them.
        std::array<float, 8> points{n, -n, n, n, -n, n, -n, -n};
        // The transform works in module coordinates about the centre module, so (n, -n) and the
        // others become the image positions of the modules n out along the diagonals, the same
        // points squareFit gives.
        transform->transformPoints(points);
        Corners corners;
        for (size_t i = 0; i < 4; ++i)
            corners[i] = ResultPoint(points[2 * i], points[2 * i + 1]);
        if (std::optional<AztecDetectorResult> result = detectFromCorners(corners, isMirror))
            return result;
    }
    return std::nullopt;
}

std::optional<AztecDetectorResult> Detector::detectFromCorners(Corners corners, bool isMirror)
{
    // corners is a copy, so the swap leaves the caller's corners and the cached fit unchanged.
    if (isMirror)
        std::swap(corners[0], corners[2]);
    if (!extractParameters(corners))
        return std::nullopt;
    bullsEyeCorners_ = corners;
    return sampleSymbol(bullsEyeCorners_);
}

std::optional<AztecDetectorResult> Detector::resampleFromOutline()
{
    const int dimension = getDimension();
    const float size = static_cast<float>(dimension);
    // low and high are the grid coordinates of the bull's-eye corners. For a dimension of 15 and
    // five centre layers they are 2.5 and 12.5.
    const float low = size / 2.0f - static_cast<float>(nbCenterLayers_);
    const float high = size / 2.0f + static_cast<float>(nbCenterLayers_);
    // corner(0) is the corner at shift_, so the estimate maps the grid in the orientation the mode
    // message gave.
    const auto corner = [&](int i) -> const ResultPoint& { return bullsEyeCorners_[static_cast<size_t>((shift_ + i) % 4)]; };
    Common::PerspectiveTransform estimate = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
        low, low, high, low, high, high, low, high, corner(0).X(), corner(0).Y(), corner(1).X(), corner(1).Y(),
        corner(2).X(), corner(2).Y(), corner(3).X(), corner(3).Y());
    // Twice: the first outline may still be a module off where the estimate was far off.
    std::optional<std::array<ResultPoint, 4>> outline;
    for (int round = 0; round < 2; ++round) {
        // Each round fits the outline from the current estimate and then maps the whole grid, 0 to
        // size, onto the outline found. If the second round fails, the first outline is kept.
        std::optional<std::array<ResultPoint, 4>> refined = fitSymbolOutline(*image_, estimate, dimension);
        if (!refined)
            break;
        outline = refined;
        const std::array<ResultPoint, 4>& o = *outline;
        estimate = Common::PerspectiveTransform::quadrilateralToQuadrilateral(
            0.0f, 0.0f, size, 0.0f, size, size, 0.0f, size, o[0].X(), o[0].Y(), o[1].X(), o[1].Y(), o[2].X(), o[2].Y(),
            o[3].X(), o[3].Y());
    }
    if (!outline)
        return std::nullopt;

    // The mode message read again where the outline puts it; kept only for the same symbol size.
    std::array<float, 8> ring{low, low, high, low, high, high, low, high};
    estimate.transformPoints(ring);
    Corners corners;
    // The ring corners go back to their unshifted places, the inverse of corner(), so
    // extractParameters reads the sides in the same order as before.
    for (size_t i = 0; i < 4; ++i)
        corners[(static_cast<size_t>(shift_) + i) % 4] = ResultPoint(ring[2 * i], ring[2 * i + 1]);
    // extractParameters sets shift_ before it can fail, and a re-read may give another symbol
    // size. In either case the earlier values are put back. When the layers and the shift agree,
    // the re-read data block count is kept.
    const bool compact = compact_;
    const int layers = nbLayers_;
    const int dataBlocks = nbDataBlocks_;
    const int shift = shift_;
    if (!extractParameters(corners) || nbLayers_ != layers || shift_ != shift) {
        nbLayers_ = layers;
        nbDataBlocks_ = dataBlocks;
        shift_ = shift;
    }
    compact_ = compact;

    const std::array<ResultPoint, 4>& o = *outline;
    // The grid spans the whole symbol: its corners 0 and size map onto the four outline points.
    std::optional<Common::BitMatrix> bits = Common::GridSampler::Instance().sampleGrid(
        *image_, dimension, dimension, 0.0f, 0.0f, size, 0.0f, size, size, 0.0f, size, o[0].X(), o[0].Y(), o[1].X(),
        o[1].Y(), o[2].X(), o[2].Y(), o[3].X(), o[3].Y());
    if (!bits)
        return std::nullopt;
    // Reported in the bull's-eye's corner order, as the other detections report them.
    ResultPoints points(4);
    for (size_t i = 0; i < 4; ++i)
        points[(static_cast<size_t>(shift_) + i) % 4] = o[i];
    return AztecDetectorResult(std::move(*bits), std::move(points), compact_, nbDataBlocks_, nbLayers_);
}

std::optional<AztecDetectorResult> Detector::resample(float scale, float angle) const
{
    // The bull's-eye square scaled and turned about its centre.
    const Corners& c = bullsEyeCorners_;
    // The mean of the four corners is the centre of the turn. For example, scale 1.02 with angle 0
    // moves every corner 2 percent further out. The stored corners are left as they are for the
    // next try.
    const float centerX = (c[0].X() + c[1].X() + c[2].X() + c[3].X()) / 4.0f;
    const float centerY = (c[0].Y() + c[1].Y() + c[2].Y() + c[3].Y()) / 4.0f;
    const float cosine = scale * std::cos(angle);
    const float sine = scale * std::sin(angle);
    Corners moved;
    for (size_t i = 0; i < 4; ++i) {
        const float dx = c[i].X() - centerX;
        const float dy = c[i].Y() - centerY;
        moved[i] = ResultPoint(centerX + cosine * dx - sine * dy, centerY + sine * dx + cosine * dy);
    }
    return sampleSymbol(moved);
}

std::optional<AztecDetectorResult> Detector::sampleSymbol(const Corners& c) const
{
    // Starting at shift_ puts the grid's first corner on the corner the mode message marks.
    std::optional<Common::BitMatrix> bits =
        sampleGrid(c[static_cast<size_t>(shift_ % 4)], c[static_cast<size_t>((shift_ + 1) % 4)],
                   c[static_cast<size_t>((shift_ + 2) % 4)], c[static_cast<size_t>((shift_ + 3) % 4)]);
    if (!bits)
        return std::nullopt;

    // Scales the bull's-eye square by dimension over 2 nbCenterLayers_. With five layers and a
    // dimension of 15 the factor is 1.5, which takes the corner-module centres at 5 out to the
    // symbol's outer corners at 7.5. The points stay in c's order.
    const Corners corners = expandSquare(c, static_cast<float>(2 * nbCenterLayers_), static_cast<float>(getDimension()));
    ResultPoints points(corners.begin(), corners.end());
    return AztecDetectorResult(std::move(*bits), std::move(points), compact_, nbDataBlocks_, nbLayers_);
}

bool Detector::extractParameters(const Corners& bullsEyeCorners)
{
    for (const ResultPoint& corner : bullsEyeCorners) {
        if (!isValid(corner))
            return false;
    }
    // One sample per module, from a corner module up to the module before the next corner: 10 on a
    // compact symbol and 14 on a full-range one.
    const int length = 2 * nbCenterLayers_;
    std::array<int, 4> sides{};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<int> side = sampleLine(bullsEyeCorners[i], bullsEyeCorners[(i + 1) % 4], length);
        if (!side)
            return false;
        sides[i] = *side;
    }
    const std::optional<int> shift = getRotation(sides, length);
    if (!shift)
        return false;
    shift_ = *shift;

    // The mode message bits of each side, skipping the corner samples (and, on a full-range
    // symbol, the reference-grid module in the middle).
    int64_t parameterData = 0;
    for (int i = 0; i < 4; ++i) {
        const int side = sides[static_cast<size_t>((shift_ + i) % 4)];
        // Compact sides give bits 7..1 of their ten samples, dropping the first two samples and
        // the last one, so the four sides hold 28 bits, or seven 4-bit codewords. Full-range sides
        // give bits 11..7 and 5..1 of their fourteen samples, also dropping bit 6, so they hold 40
        // bits, or ten codewords.
        if (compact_)
            parameterData = (parameterData << 7) + ((side >> 1) & 0x7F);
        else
            parameterData = (parameterData << 10) + ((side >> 2) & 0x3E0) + ((side >> 1) & 0x1F);
    }
    const std::optional<int> corrected = getCorrectedParameterData(parameterData, compact_);
    if (!corrected)
        return false;
    // The corrected data hold 8 bits on a compact symbol: layers in the top 2 and data blocks in
    // the low 6. A full-range symbol has 16 bits, split 5 and 11. Each field is stored as one less
    // than its value.
    if (compact_) {
        nbLayers_ = (*corrected >> 6) + 1;
        nbDataBlocks_ = (*corrected & 0x3F) + 1;
    } else {
        nbLayers_ = (*corrected >> 11) + 1;
        nbDataBlocks_ = (*corrected & 0x7FF) + 1;
    }
    return true;
}

std::optional<int> getRotation(const std::array<int, 4>& sides, int length)
{
    // The two first and the last sample of each side are orientation marks.
    int cornerBits = 0;
    for (const int side : sides) {
        // The first two samples of a side (its top bits) and its last sample make three bits. For
        // example, a ten-sample side starting 1, 0 and ending 1 gives 0b101.
        const int t = ((side >> (length - 2)) << 1) + (side & 1);
        cornerBits = (cornerBits << 3) + t;
    }
    // Corner A's marks start on the previous side.
    cornerBits = ((cornerBits & 1) << 11) + (cornerBits >> 1);
    for (int shift = 0; shift < 4; ++shift) {
        // Up to two of the twelve marks may be misread, and the first shift within that distance
        // wins.
        if (std::popcount(static_cast<unsigned>(cornerBits ^ Detector::EXPECTED_CORNER_BITS[static_cast<size_t>(shift)])) <= 2)
            return shift;
    }
    return std::nullopt;
}

std::optional<int> getCorrectedParameterData(int64_t parameterData, bool compact)
{
    const int numCodewords = compact ? 7 : 10;
    const int numDataCodewords = compact ? 2 : 4;
    std::array<int, 10> words{};
    // Codewords are taken four bits at a time from the low end, so word 0 holds the highest bits.
    for (int i = numCodewords - 1; i >= 0; --i) {
        words[static_cast<size_t>(i)] = static_cast<int>(parameterData & 0xF);
        parameterData >>= 4;
    }
    const Common::ReedSolomon::ReedSolomonDecoder rsDecoder(Common::ReedSolomon::GenericGF::AZTEC_PARAM());
    // The check words number 5 on a compact symbol and 6 on a full-range one, and the decoder
    // corrects the words in place.
    if (!rsDecoder.decode(std::span<int>(words.data(), static_cast<size_t>(numCodewords)),
                          numCodewords - numDataCodewords))
        return std::nullopt;
    int result = 0;
    // Only the leading data codewords form the result, 8 or 16 bits.
    for (int i = 0; i < numDataCodewords; ++i)
        result = (result << 4) + words[static_cast<size_t>(i)];
    return result;
}

std::optional<Detector::Corners> Detector::getBullsEyeCorners(Point center)
{
    Point pina = center;
    Point pinb = center;
    Point pinc = center;
    Point pind = center;
    bool color = true;
    // Each pass walks diagonally from the last corner pixels of one ring through the next ring,
    // alternating between dark and light. The walk starts on dark and covers at most eight rings.
    for (nbCenterLayers_ = 1; nbCenterLayers_ < 9; ++nbCenterLayers_) {
        const Point pouta = getFirstDifferent(pina, color, 1, -1);
        const Point poutb = getFirstDifferent(pinb, color, 1, 1);
        const Point poutc = getFirstDifferent(pinc, color, -1, 1);
        const Point poutd = getFirstDifferent(pind, color, -1, -1);
        if (nbCenterLayers_ > 2) {
            // Each ring is two modules wider than the last; a NaN (no inner ring) fails too.
            const float q = distance(poutd, pouta) * static_cast<float>(nbCenterLayers_) /
                            (distance(pind, pina) * static_cast<float>(nbCenterLayers_ + 2));
            // A ratio outside 0.75 to 1.25, or a side that is not one colour, ends the walk and
            // leaves nbCenterLayers_ at the number of the ring that failed.
            if (!(q >= 0.75f && q <= 1.25f) || !isWhiteOrBlackRectangle(pouta, poutb, poutc, poutd))
                break;
        }
        pina = pouta;
        pinb = poutb;
        pinc = poutc;
        pind = poutd;
        color = !color;
    }
    // The walk must stop at ring 5 for a compact symbol or at ring 7 for a full-range one; any
    // other count means no bull's-eye was found.
    if (nbCenterLayers_ != 5 && nbCenterLayers_ != 7)
        return std::nullopt;
    compact_ = nbCenterLayers_ == 5;

    // From the last pixels of the ring to its outer border, then out to the centres of the
    // modules just outside the bull's-eye.
    const Corners inner{ResultPoint(static_cast<float>(pina.X) + 0.5f, static_cast<float>(pina.Y) - 0.5f),
                        ResultPoint(static_cast<float>(pinb.X) + 0.5f, static_cast<float>(pinb.Y) + 0.5f),
                        ResultPoint(static_cast<float>(pinc.X) - 0.5f, static_cast<float>(pinc.Y) + 0.5f),
                        ResultPoint(static_cast<float>(pind.X) - 0.5f, static_cast<float>(pind.Y) - 0.5f)};
    // The half-pixel offsets move each corner from the last pixel to that pixel's outer corner.
    // expandSquare then grows the side from 2n-3 to 2n modules, for example from 7 to 10 on a
    // compact symbol.
    return expandSquare(inner, static_cast<float>(2 * nbCenterLayers_ - 3), static_cast<float>(2 * nbCenterLayers_));
}

std::optional<Detector::Point> Detector::getMatrixCenter() const
{
    const int width = image_->Width();
    const int height = image_->Height();
    // Corners of the dark area around (cx, cy): by the white rectangle, else by walking out
    // diagonally from a square of 15 pixels.
    const auto cornersAround = [&](const std::optional<WhiteRectangleDetector>& detector, int cx, int cy) {
        // detector always holds a value here, because both callers return early when Create fails.
        if (std::optional<std::array<ResultPoint, 4>> found = detector->detect())
            return *found;
        return std::array<ResultPoint, 4>{getFirstDifferent({cx + 7, cy - 7}, false, 1, -1).toResultPoint(),
                                          getFirstDifferent({cx + 7, cy + 7}, false, 1, 1).toResultPoint(),
                                          getFirstDifferent({cx - 7, cy + 7}, false, -1, 1).toResultPoint(),
                                          getFirstDifferent({cx - 7, cy - 7}, false, -1, -1).toResultPoint()};
    };
    const auto centreOf = [](const std::array<ResultPoint, 4>& p) -> std::optional<Point> {
        // The centre is the rounded mean of the four corners, and a failed rounding gives no
        // centre.
        const std::optional<int> x = MathUtils::round((p[0].X() + p[3].X() + p[1].X() + p[2].X()) / 4.0f);
        const std::optional<int> y = MathUtils::round((p[0].Y() + p[3].Y() + p[1].Y() + p[2].Y()) / 4.0f);
        if (!x || !y)
            return std::nullopt;
        return Point{*x, *y};
    };

    const std::optional<WhiteRectangleDetector> first = WhiteRectangleDetector::Create(*image_);
    if (!first)
        return std::nullopt;
    const std::optional<Point> roughCenter = centreOf(cornersAround(first, width / 2, height / 2));
    if (!roughCenter)
        return std::nullopt;

    // Again, from a square of 15 pixels around that centre.
    const std::optional<WhiteRectangleDetector> second =
        WhiteRectangleDetector::Create(*image_, 15, roughCenter->X, roughCenter->Y);
    if (!second)
        return std::nullopt;
    return centreOf(cornersAround(second, roughCenter->X, roughCenter->Y));
}

std::optional<Common::BitMatrix> Detector::sampleGrid(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                      const ResultPoint& bottomRight,
                                                      const ResultPoint& bottomLeft) const
{
    const int dimension = getDimension();
    // The bull's-eye corners are the centres of the modules nbCenterLayers out from the centre.
    const float low = static_cast<float>(dimension) / 2.0f - static_cast<float>(nbCenterLayers_);
    const float high = static_cast<float>(dimension) / 2.0f + static_cast<float>(nbCenterLayers_);
    return Common::GridSampler::Instance().sampleGrid(*image_, dimension, dimension, low, low, high, low, high, high,
                                                      low, high, topLeft.X(), topLeft.Y(), topRight.X(),
                                                      topRight.Y(), bottomRight.X(), bottomRight.Y(),
                                                      bottomLeft.X(), bottomLeft.Y());
}

std::optional<int> Detector::sampleLine(const ResultPoint& p1, const ResultPoint& p2, int size) const
{
    const float d = distance(p1, p2);
    // Coinciding corners give no line to sample.
    if (!(d > 0.0f))
        return std::nullopt;
    // The step is one module from p1 towards p2, so sample i lies i modules from p1 and the last
    // sample lies a module short of p2. Sample 0 goes into the highest bit, bit size - 1.
    const float moduleSize = d / static_cast<float>(size);
    const float dx = moduleSize * (p2.X() - p1.X()) / d;
    const float dy = moduleSize * (p2.Y() - p1.Y()) / d;
    int result = 0;
    for (int i = 0; i < size; ++i) {
        const std::optional<int> x = MathUtils::round(p1.X() + static_cast<float>(i) * dx);
        const std::optional<int> y = MathUtils::round(p1.Y() + static_cast<float>(i) * dy);
        // A single sample outside the image fails the whole side.
        if (!x || !y || *x < 0 || *y < 0 || *x >= image_->Width() || *y >= image_->Height())
            return std::nullopt;
        if (image_->get(*x, *y))
            result |= 1 << (size - i - 1);
    }
    return result;
}

bool Detector::isWhiteOrBlackRectangle(Point p1, Point p2, Point p3, Point p4) const
{
    const int corr = ringInset_;
    // Each corner moves ringInset_ pixels towards the centre in both directions. p1 is the
    // upper-right corner, p2 the lower-right, p3 the lower-left and p4 the upper-left, the order
    // in which getBullsEyeCorners walks them.
    p1 = {p1.X - corr, p1.Y + corr};
    p2 = {p2.X - corr, p2.Y - corr};
    p3 = {p3.X + corr, p3.Y - corr};
    p4 = {p4.X + corr, p4.Y + corr};
    if (!isValid(p1.X, p1.Y) || !isValid(p2.X, p2.Y) || !isValid(p3.X, p3.Y) || !isValid(p4.X, p4.Y))
        return false;
    // Every side must have the colour of the first side, and a mixed first side fails at once.
    const int cInit = getColor(p4, p1);
    if (cInit == 0)
        return false;
    return getColor(p1, p2) == cInit && getColor(p2, p3) == cInit && getColor(p3, p4) == cInit;
}

int Detector::getColor(Point p1, Point p2) const
{
    const float d = distance(p1, p2);
    // No pixel between coinciding points: call the line mixed.
    if (!(d > 0.0f))
        return 0;
    const float dx = static_cast<float>(p2.X - p1.X) / d;
    const float dy = static_cast<float>(p2.Y - p1.Y) / d;
    float px = static_cast<float>(p1.X);
    float py = static_cast<float>(p1.Y);
    const bool colorModel = image_->get(p1.X, p1.Y);
    // The walk takes ceil(d) steps of one pixel along the line and counts the pixels whose colour
    // differs from p1's.
    const int steps = static_cast<int>(std::ceil(d));
    int error = 0;
    for (int i = 0; i < steps; ++i) {
        px += dx;
        py += dy;
        const std::optional<int> x = MathUtils::round(px);
        const std::optional<int> y = MathUtils::round(py);
        // The last step may overshoot p2 by less than a pixel; stay inside the image.
        if (!x || !y || *x < 0 || *y < 0 || *x >= image_->Width() || *y >= image_->Height())
            break;
        if (image_->get(*x, *y) != colorModel)
            ++error;
    }
    const float errRatio = static_cast<float>(error) / d;
    // Fewer than 10 percent differing means p1's colour and more than 90 percent means the other
    // colour; 2 in 10, for example, counts as mixed. The result is 1 for dark and -1 for light.
    if (errRatio > 0.1f && errRatio < 0.9f)
        return 0;
    return (errRatio <= 0.1f) == colorModel ? 1 : -1;
}

Detector::Point Detector::getFirstDifferent(Point init, bool color, int dx, int dy) const
{
    int x = init.X + dx;
    int y = init.Y + dy;
    // Steps diagonally while the colour holds, steps back onto the last pixel of that colour, then
    // slides along x and then along y. The result is the outermost pixel of the colour in
    // direction (dx, dy).
    while (isValid(x, y) && image_->get(x, y) == color) {
        x += dx;
        y += dy;
    }
    x -= dx;
    y -= dy;
    while (isValid(x, y) && image_->get(x, y) == color)
        x += dx;
    x -= dx;
    while (isValid(x, y) && image_->get(x, y) == color)
        y += dy;
    y -= dy;
    return {x, y};
}

bool Detector::isValid(int x, int y) const
{
    // Row 0 is not used: the walks above stop one row short of the top edge.
    return x >= 0 && x < image_->Width() && y > 0 && y < image_->Height();
}

bool Detector::isValid(const ResultPoint& point) const
{
    // The point is rounded to the nearest pixel before the bounds test, and a point that does not
    // round fails.
    const std::optional<int> x = MathUtils::round(point.X());
    const std::optional<int> y = MathUtils::round(point.Y());
    return x && y && isValid(*x, *y);
}

int Detector::getDimension() const { return matrixSize(compact_, nbLayers_); }

std::array<ResultPoint, 4> expandSquare(const std::array<ResultPoint, 4>& corners, float oldSide, float newSide)
{
    // Corners 0 and 2, then 1 and 3, are taken as the two diagonals. ratio times a full diagonal
    // is half the new diagonal, so each corner moves to newSide over oldSide times its distance
    // from the midpoint. For example, old 10 and new 15 gives 1.5 times.
    const float ratio = newSide / (2.0f * oldSide);
    std::array<ResultPoint, 4> result;
    for (size_t i = 0; i < 2; ++i) {
        const ResultPoint& a = corners[i];
        const ResultPoint& b = corners[i + 2];
        const float dx = a.X() - b.X();
        const float dy = a.Y() - b.Y();
        const float centerX = (a.X() + b.X()) / 2.0f;
        const float centerY = (a.Y() + b.Y()) / 2.0f;
        result[i] = ResultPoint(centerX + ratio * dx, centerY + ratio * dy);
        result[i + 2] = ResultPoint(centerX - ratio * dx, centerY - ratio * dy);
    }
    return result;
}

} // namespace Barvik::Aztec::Internal
