#pragma once
// Locates a Data Matrix symbol in a black matrix: the outline through a white-rectangle search,
// the solid L-shaped finder edges by their few transitions, the module counts along the dotted
// clock edges, then a perspective sampling of the module grid.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/DetectorResult.h"
#include "barvik/common/detector/WhiteRectangleDetector.h"

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace Barvik::Datamatrix::Internal {

/// Samples a `columns` x `rows` grid whose outer corners are the given points; the points become
/// the result's points.
std::optional<Common::DetectorResult> sampleWithOuterCorners(const Common::BitMatrix& image, const ResultPoint& topLeft,
                                                             const ResultPoint& bottomLeft,
                                                             const ResultPoint& bottomRight,
                                                             const ResultPoint& topRight, int columns, int rows);

/// Serves one detection. Borrows the image, which must outlive the detector.
class Detector final {
public:
    explicit Detector(const Common::BitMatrix& image);

    /// Sampled modules (borders included) and the points top-left, bottom-left, bottom-right and
    /// the corrected top-right corner; nullopt when no symbol outline is found.
    std::optional<Common::DetectorResult> detect() const;

    /// The same detection from the four outline corners (two on each diagonal, as the rectangle
    /// search returns them); alternative outline searches share it. With `otherShape`, the grid is
    /// sampled as the shape (square or rectangular) that the side ratio did not suggest: a
    /// rectangle whose top-right corner was found a module low can look square.
    std::optional<Common::DetectorResult> detectFromCorners(const ResultPoint& pointA, const ResultPoint& pointB,
                                                            const ResultPoint& pointC, const ResultPoint& pointD,
                                                            bool otherShape = false) const;

    /// Samples a `columns` x `rows` grid whose outer corners are the given points.
    std::optional<Common::DetectorResult> sampleWithOuterCorners(const ResultPoint& topLeft,
                                                                 const ResultPoint& bottomLeft,
                                                                 const ResultPoint& bottomRight,
                                                                 const ResultPoint& topRight, int columns,
                                                                 int rows) const;

    struct ResultPointsAndTransitions {
        ResultPoint From;
        ResultPoint To;
        int Transitions;
        std::string ToString() const;
    };

    /// Black/white changes along the line from `from` to `to` (the end pixel is not read).
    ResultPointsAndTransitions transitionsBetween(const ResultPoint& from, const ResultPoint& to) const;

private:
    bool isValid(const ResultPoint& p) const;
    std::optional<std::array<ResultPoint, 2>> topRightCandidates(const ResultPoint& bottomLeft,
                                                                 const ResultPoint& bottomRight,
                                                                 const ResultPoint& topLeft,
                                                                 const ResultPoint& topRight, int modulesAcross,
                                                                 int modulesDown) const;
    std::optional<ResultPoint> chooseCandidate(const std::array<ResultPoint, 2>& candidates,
                                               const std::function<int(const ResultPoint&)>& misfit) const;
    std::optional<ResultPoint> correctTopRight(const ResultPoint& bottomLeft, const ResultPoint& bottomRight,
                                               const ResultPoint& topLeft, const ResultPoint& topRight,
                                               int dimension) const;
    std::optional<ResultPoint> correctTopRightRectangular(const ResultPoint& bottomLeft,
                                                          const ResultPoint& bottomRight, const ResultPoint& topLeft,
                                                          const ResultPoint& topRight, int dimensionTop,
                                                          int dimensionRight) const;

    const Common::BitMatrix* image_;
    std::optional<Common::Detector::WhiteRectangleDetector> rectangleDetector_;
};

} // namespace Barvik::Datamatrix::Internal
