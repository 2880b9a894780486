#pragma once
// The outlines of the three finder patterns (the corners of each 7 x 7 dark square) traced on the
// black matrix, and the symbol's module grid fitted to all twelve corners at once.
//
// Why: under strong perspective the grid placed through the three finder centres needs a fourth
// point, and neither the parallelogram's corner nor an alignment pattern searched around it is
// close enough to the truth when one side of the symbol is much nearer the camera than the other.
// The outlines carry that perspective: each finder square is drawn smaller on the far side.

#include "barvik/common/BitMatrix.h"
#include "barvik/common/PerspectiveTransform.h"
#include "barvik/core/ResultPoint.h"
#include "barvik/qrcode/detector/FinderPattern.h"
#include "barvik/qrcode/detector/FinderPatternInfo.h"

#include <array>
#include <optional>
#include <span>

namespace Barvik::QrCode::Internal {

using FinderOutline = std::array<ResultPoint, 4>;

/// The outer corners of the finder pattern centred at `pattern`, in order of angle around its
/// centre, from rays cast out of the centre to the outer edge of its dark ring, one straight line
/// fitted per side; nullopt when too few rays cross the rings or the corners form no plausible
/// quadrilateral.
std::optional<FinderOutline> traceFinderOutline(const Common::BitMatrix& image, const FinderPattern& pattern);

/// A point of the module grid (modules from the symbol's top-left corner) and where it was seen.
struct GridCorrespondence {
    float moduleX;
    float moduleY;
    float imageX;
    float imageY;
};

/// The twelve outline corners of a `dimension`-module symbol matched with their module
/// coordinates. Each traced corner is paired with the module corner of its finder that the three
/// finder centres place nearest, so the pairing follows the symbol's orientation (mirrored
/// symbols included); nullopt when the pairing is not one to one.
std::optional<std::array<GridCorrespondence, 12>> matchOutlineCorners(const FinderPatternInfo& info,
                                                                      const std::array<FinderOutline, 3>& outlines,
                                                                      int dimension);

/// The projective map from module coordinates to the image that fits the correspondences best
/// (least squares over at least four of them), with the root-mean-square distance in pixels
/// between the points seen and where the map puts them; nullopt when the points are degenerate.
struct FittedGrid {
    Common::PerspectiveTransform transform;
    float rmsError;
};
std::optional<FittedGrid> fitGrid(std::span<const GridCorrespondence> correspondences);

} // namespace Barvik::QrCode::Internal
