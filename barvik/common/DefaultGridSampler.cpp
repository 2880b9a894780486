/*
 * Reads a binary image on a grid of module centres mapped through a perspective transform. The
 * corner-based overload only builds the transform and delegates. The transform overload maps one
 * row of centres at a time and lets checkAndNudgePoints adjust or reject them. It then reads the
 * nearest pixel for each centre, and any centre still off the image fails the whole grid.
 */
#include "barvik/common/DefaultGridSampler.h"

#include "barvik/common/LeafLoop.h"

#include <vector>

namespace Barvik::Common {

std::optional<BitMatrix> DefaultGridSampler::sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                                        float p1ToX, float p1ToY, float p2ToX, float p2ToY,
                                                        float p3ToX, float p3ToY, float p4ToX, float p4ToY,
                                                        float p1FromX, float p1FromY, float p2FromX, float p2FromY,
                                                        float p3FromX, float p3FromY, float p4FromX,
                                                        float p4FromY) const
{
    // The grid-side corners go first, so the transform maps module coordinates to image
    // coordinates, which is the direction the other overload applies it in.
    const PerspectiveTransform transform = PerspectiveTransform::quadrilateralToQuadrilateral(
        p1ToX, p1ToY, p2ToX, p2ToY, p3ToX, p3ToY, p4ToX, p4ToY, p1FromX, p1FromY, p2FromX, p2FromY, p3FromX, p3FromY,
        p4FromX, p4FromY);
    return sampleGrid(image, dimensionX, dimensionY, transform);
}

BARVIK_LEAF_LOOP
std::optional<BitMatrix> DefaultGridSampler::sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                                        const PerspectiveTransform& transform) const
{
    if (dimensionX < 1 || dimensionY < 1)
        return std::nullopt;
    // A grid larger than any image could hold is not worth allocating (and BitMatrix would refuse it).
    if (static_cast<int64_t>(dimensionX) * dimensionY > BitMatrix::MAX_BITS)
        return std::nullopt;
    const int width = image.Width();
    const int height = image.Height();
    BitMatrix bits(dimensionX, dimensionY);
    // A single buffer of interleaved x, y pairs is reused for every row and transformed in place.
    std::vector<float> points(2 * static_cast<size_t>(dimensionX));
    for (int y = 0; y < dimensionY; ++y) {
        // Adding 0.5 aims at the module centre: module (3, 0) is looked up at grid point (3.5,
        // 0.5).
        const float rowCentre = static_cast<float>(y) + 0.5f;
        for (int x = 0; x < dimensionX; ++x) {
            points[2 * static_cast<size_t>(x)] = static_cast<float>(x) + 0.5f;
            points[2 * static_cast<size_t>(x) + 1] = rowCentre;
        }
        transform.transformPoints(points);
        // A false result rejects the whole grid rather than a single point.
        if (!checkAndNudgePoints(image, points))
            return std::nullopt;
        for (int x = 0; x < dimensionX; ++x) {
            const float imageX = points[2 * static_cast<size_t>(x)];
            const float imageY = points[2 * static_cast<size_t>(x) + 1];
            // Checked as floats first: NaN, infinities and values beyond int are undefined to
            // convert. Anything outside [0, size) after truncation toward zero is off the image.
            if (!(imageX > -1.0f && imageX < static_cast<float>(width) && imageY > -1.0f &&
                  imageY < static_cast<float>(height)))
                return std::nullopt;
            // Truncation toward zero sends a value in (-1, 0), such as -0.4, to pixel 0, so points
            // a little left of or above the image still read the edge.
            const int pixelX = static_cast<int>(imageX);
            const int pixelY = static_cast<int>(imageY);
            // For sizes above 2^24, float(width) can round up: 16777219 becomes 16777220.0f, so
            // the truncated index is also compared with the integer size.
            if (pixelX >= width || pixelY >= height)
                return std::nullopt;
            if (image.get(pixelX, pixelY))
                bits.set(x, y);
        }
    }
    return bits;
}

} // namespace Barvik::Common
