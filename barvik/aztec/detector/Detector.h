#pragma once
// Finds an Aztec symbol by its bull's-eye, reads the orientation marks and the mode message
// around it and samples the whole symbol.

#include "barvik/aztec/AztecDetectorResult.h"
#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/ResultPoint.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Barvik::Aztec::Internal {

class Detector final {
public:
    /// The 12 orientation-mark bits (3 per corner, corner A first) of each of the four rotations.
    static constexpr std::array<int, 4> EXPECTED_CORNER_BITS{0xEE0, 0x1DC, 0x83B, 0x707};

    /// A pixel position.
    struct Point {
        int X = 0;
        int Y = 0;
        ResultPoint toResultPoint() const
        {
            return {static_cast<float>(X), static_cast<float>(Y)};
        }
        /// "<X Y>".
        std::string ToString() const { return "<" + std::to_string(X) + " " + std::to_string(Y) + ">"; }
    };

    /// `image` is borrowed and must outlive the detector.
    explicit Detector(const Common::BitMatrix& image) : image_(&image) {}

    /// The symbol whose bull's-eye is nearest the image centre; with `isMirror` its corners are
    /// taken in mirrored order. nullopt when there is no readable bull's-eye and mode message.
    std::optional<AztecDetectorResult> detect(bool isMirror = false);
    /// Pixels by which a ring's corners are moved inwards before its sides are tested for one
    /// colour.
    static constexpr int DEFAULT_RING_INSET = 3;

    /// The same from a bull's-eye centre found elsewhere, testing the rings' sides `ringInset`
    /// pixels inside their outer corners (about half a module suits every module size).
    std::optional<AztecDetectorResult> detectAt(Point center, bool isMirror, int ringInset);

    /// The same with the bull's-eye measured from its ring edges (see fitBullsEye), as a compact
    /// and then as a full-range symbol.
    std::optional<AztecDetectorResult> detectFitted(Point center, float moduleSize, bool isMirror);

    /// The same with the bull's-eye measured as a quadrilateral (see fitBullsEyeQuad), for symbols
    /// seen at an angle.
    std::optional<AztecDetectorResult> detectQuad(Point center, float moduleSize, bool isMirror);

    /// The symbol of the last successful detection sampled again between its outer edges (see
    /// fitSymbolOutline) instead of from the bull's-eye alone, its mode message read again there.
    std::optional<AztecDetectorResult> resampleFromOutline();

    /// The symbol of the last successful detection sampled again with its bull's-eye scaled by
    /// `scale` and turned by `angle` (radians) about its centre, for when the ring edges were
    /// measured a pixel off.
    std::optional<AztecDetectorResult> resample(float scale, float angle) const;

    bool Compact() const { return compact_; }
    int NbLayers() const { return nbLayers_; }
    int NbDataBlocks() const { return nbDataBlocks_; }

private:
    using Corners = std::array<ResultPoint, 4>;

    std::optional<Point> getMatrixCenter() const;
    std::optional<Corners> getBullsEyeCorners(Point center);
    std::optional<AztecDetectorResult> sampleSymbol(const Corners& bullsEyeCorners) const;
    std::optional<AztecDetectorResult> detectFromCorners(Corners bullsEyeCorners, bool isMirror);
    bool extractParameters(const Corners& bullsEyeCorners);
    std::optional<int> sampleLine(const ResultPoint& p1, const ResultPoint& p2, int size) const;
    std::optional<Common::BitMatrix> sampleGrid(const ResultPoint& topLeft, const ResultPoint& topRight,
                                                const ResultPoint& bottomRight, const ResultPoint& bottomLeft) const;
    bool isWhiteOrBlackRectangle(Point p1, Point p2, Point p3, Point p4) const;
    int getColor(Point p1, Point p2) const;
    Point getFirstDifferent(Point init, bool color, int dx, int dy) const;
    bool isValid(int x, int y) const;
    bool isValid(const ResultPoint& point) const;
    int getDimension() const;

    const Common::BitMatrix* image_;
    bool compact_ = false;
    int nbLayers_ = 0;
    int nbDataBlocks_ = 0;
    int nbCenterLayers_ = 0;
    int shift_ = 0;
    int ringInset_ = DEFAULT_RING_INSET;
    std::optional<std::optional<Point>> matrixCenter_; // found once, on the first detect()

    // Bull's-eye fits by centre, module size and modules out: the mirrored attempt and the retries
    // at a candidate measure the same edges again.
    struct FitKey {
        int x;
        int y;
        float moduleSize;
        int modulesOut;
        bool operator==(const FitKey&) const = default;
    };
    std::vector<std::pair<FitKey, std::optional<std::array<ResultPoint, 4>>>> squareFits_;
    std::vector<std::pair<FitKey, std::optional<Common::PerspectiveTransform>>> quadFits_;
    const std::optional<std::array<ResultPoint, 4>>& squareFit(Point center, float moduleSize, int modulesOut);
    const std::optional<Common::PerspectiveTransform>& quadFit(Point center, float moduleSize);
    Corners bullsEyeCorners_{};
};

/// Rotation 0-3 whose orientation marks match the four sides (each `length` samples) in at most
/// two bits; nullopt when none does.
std::optional<int> getRotation(const std::array<int, 4>& sides, int length);
/// The mode message's data words after Reed-Solomon correction over GF(16); nullopt when it
/// cannot be corrected.
std::optional<int> getCorrectedParameterData(int64_t parameterData, bool compact);
/// The four corners moved from a square of `oldSide` to one of `newSide` about its centre.
std::array<ResultPoint, 4> expandSquare(const std::array<ResultPoint, 4>& corners, float oldSide, float newSide);

} // namespace Barvik::Aztec::Internal
