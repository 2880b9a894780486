#pragma once
// Bar orientation of a skewed symbol, and the image turned so that its bars stand upright. The
// row-by-row detection follows start and stop patterns only a few degrees off the vertical.

#include "barvik/common/LuminanceSource.h"

#include <memory>
#include <vector>

namespace Barvik::PDF417::Internal {

/// Up to `maxAngles` directions (degrees, 0 <= a < 180, strongest first) in which the image's
/// edges mostly point: for a symbol turned by a degrees, its bar edges point along a.
std::vector<float> dominantEdgeAngles(const Common::LuminanceSource& source, int maxAngles);

/// The whole degree (0 <= bin < 180) of the direction of the gradient (`gx`, `gy`), not both zero:
/// the single-precision arctangent in degrees, rounded, a half turn added to negative angles.
/// gradientBin gives what gradientBinExact does, mostly from a table.
int gradientBin(int gx, int gy);
int gradientBinExact(int gx, int gy);

/// The image turned by -`degrees` about its centre (bilinear, white outside), on a canvas that
/// holds all of it.
std::shared_ptr<Common::LuminanceSource> rotatedSource(const Common::LuminanceSource& source, float degrees);

/// Maps a point of rotatedSource(source, degrees) back into `source`.
struct RotationMapping {
    float degrees;
    int sourceWidth;
    int sourceHeight;
    int rotatedWidth;
    int rotatedHeight;

    float sourceX(float x, float y) const;
    float sourceY(float x, float y) const;
};

RotationMapping rotationMapping(const Common::LuminanceSource& source, float degrees);

} // namespace Barvik::PDF417::Internal
